// zgjidhe: a console drill in integer arithmetic, in Albanian.
//
// Each quiz is eight numbered exercises of four problems (a multiplication, an
// addition, a subtraction and an equation in x) on operands from -10 to -1. The
// learner types an integer after each problem and hears nothing about single
// replies; after the eighth exercise the drill prints how many of the 32 replies
// were right and asks whether to go on. Any reply but 0 ends the run with a
// farewell and a wait for one key.
//
// Two ways out are not in the dialogue. When input ends, or cannot be read, before
// a reply, the drill says its farewell at once and exits 0 without waiting: there is
// no key left to wait for, and a reader that kept on asking an ended input would
// loop forever. When output cannot be written, the drill stops there and exits 1,
// rather than run on and report a success.

#include "drill/exercise.h"
#include "drill/read_answer.h"
#include "platform/console.h"
#include "platform/console_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <istream>
#include <ostream>

namespace {

// Runs one quiz: eight exercises, the score and the continue question. Returns false
// when input ended or output failed before the quiz was over; otherwise sets done
// from the continue reply.
bool RunQuiz(std::istream& in, std::ostream& out, bool& done)
{
    // Seeded for every quiz: two quizzes begun within one second pose the same
    // problems.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    QuizState quiz{1, 10, 0, 0, 0, 0, 0};
    while (quiz.AnswersDone != 8)
        if (!RunExercise(quiz, in, out))
            return false;

    const std::int32_t Asum = quiz.CorrectAnswers + quiz.CorrectAnswers1 +
                              quiz.CorrectAnswers3 + quiz.CorrectAnswers4;
    if (!(out << "E sakte :\n" << Asum << '\n').flush())
        return false;
    if (!(out << "A doni me vazhdu? [0=Yes][1=No]\n").flush())
        return false;
    done = ReadContinueReply(in);
    if (!in)
        return false;
    return static_cast<bool>((out << '\n').flush());
}

} // namespace

int main()
{
    // The console's own buffers rather than std::cin and std::cout: each prompt goes
    // out in one write when it is flushed, input is read in blocks, and a read that
    // fails is the end of input rather than an exception.
    static InputBuffer inputBuffer;
    static OutputBuffer outputBuffer;
    std::istream in(&inputBuffer);
    std::ostream out(&outputBuffer);

    bool done = false;
    while (!done)
        if (!RunQuiz(in, out, done))
            break;
    if (!out)
        return EXIT_FAILURE;

    if (!(out << "Faliminderit!\n").flush())
        return EXIT_FAILURE;
    // A failed input is one that ended before a reply: no key is left to wait for.
    if (in && !WaitForKey(in, out))
        return EXIT_FAILURE;
    return EXIT_SUCCESS;
}
