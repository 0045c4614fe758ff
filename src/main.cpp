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

#include "drill/quiz.h"
#include "platform/console_buffer.h"
#include "platform/descriptor.h"
#include "platform/key_wait.h"

#include <cstdlib>
#include <ctime>

int main()
{
    static InputBuffer in{StandardInput};
    static OutputBuffer out{StandardOutput};

    bool done = false;
    QuizEnd end = QuizEnd::AnotherQuiz;
    while (!done) {
        // Every quiz is seeded afresh from the clock, in whole seconds.
        end = RunQuiz(static_cast<unsigned>(std::time(nullptr)), in, out);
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
