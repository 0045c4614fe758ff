// One quiz: eight exercises, the score, and the question whether to go on.
#ifndef ZGJIDHE_DRILL_QUIZ_H
#define ZGJIDHE_DRILL_QUIZ_H

#include "platform/console_buffer.h"

enum class QuizEnd {
    AnotherQuiz,  // the learner replied 0 to "go on?"
    Stop,         // any other reply
    InputEnded,   // input ended before a reply
    OutputFailed, // the dialogue could not be written
};

// Runs one quiz from a fresh state, its problems drawn from the generator seeded with
// seed. The program gives the current second, so two quizzes begun within one second
// pose the same problems.
QuizEnd RunQuiz(unsigned seed, InputBuffer& in, OutputBuffer& out);

#endif
