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
#include "platform/console_buffer.h"
#include "platform/descriptor.h"
#include "platform/key_wait.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

enum class QuizEnd {
    AnotherQuiz,  // the learner replied 0 to "go on?"
    Stop,         // any other reply
    InputEnded,   // input ended before a reply
    OutputFailed, // the dialogue could not be written
};

// Runs one quiz: eight exercises, the score and the continue question.
QuizEnd RunQuiz(InputBuffer& in, OutputBuffer& out)
{
    // Seeded for every quiz: two quizzes begun within one second pose the same
    // problems.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    QuizState quiz{};
    while (quiz.AnswersDone != 8) {
        const ExerciseEnd end = RunExercise(quiz, in, out);
        if (end == ExerciseEnd::InputEnded)
            return QuizEnd::InputEnded;
        if (end == ExerciseEnd::OutputFailed)
            return QuizEnd::OutputFailed;
    }

    const std::int32_t Asum = quiz.CorrectAnswers + quiz.CorrectAnswers1 +
                              quiz.CorrectAnswers3 + quiz.CorrectAnswers4;
    Append(out, "E sakte :\n");
    AppendNumber(out, Asum);
    Append(out, "\n");
    if (!Flush(out))
        return QuizEnd::OutputFailed;
    Append(out, "A doni me vazhdu? [0=Yes][1=No]\n");
    if (!Flush(out))
        return QuizEnd::OutputFailed;

    const ContinueReply reply = ReadContinueReply(in);
    if (reply == ContinueReply::EndOfInput)
        return QuizEnd::InputEnded;
    Append(out, "\n");
    if (!Flush(out))
        return QuizEnd::OutputFailed;
    return reply == ContinueReply::GoOn ? QuizEnd::AnotherQuiz : QuizEnd::Stop;
}

} // namespace

int main()
{
    static InputBuffer in{StandardInput};
    static OutputBuffer out{StandardOutput};

    bool done = false;
    QuizEnd end = QuizEnd::AnotherQuiz;
    while (!done) {
        end = RunQuiz(in, out);
        done = end != QuizEnd::AnotherQuiz;
    }
    if (end == QuizEnd::OutputFailed)
        return EXIT_FAILURE;

    Append(out, "Faliminderit!\n");
    if (!Flush(out))
        return EXIT_FAILURE;
    if (end == QuizEnd::InputEnded)
        return EXIT_SUCCESS;
    return WaitForKey(in, out) ? EXIT_SUCCESS : EXIT_FAILURE;
}
