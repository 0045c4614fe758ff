// zgjidhe: a console drill in integer arithmetic, in Albanian.
//
// Each quiz is eight numbered exercises of four problems (a multiplication, an
// addition, a subtraction and an equation in x) on operands from -10 to -1. The
// learner types an integer after each problem and hears nothing about single
// replies; after the eighth exercise the drill prints how many of the 32 replies
// were right and asks whether to go on. Any reply but 0 ends the run with a
// farewell and a wait for one key. Every text it shows is in dialogue.h.
//
// Two ways out are not in the dialogue. When input ends, or cannot be read, before
// a reply, the drill says its farewell at once and exits 0 without waiting: there is
// no key left to wait for, and a reader that kept on asking an ended input would
// loop forever. When output cannot be written, the drill stops there and exits 1,
// rather than run on and report a success; so does a wait that cannot put the
// terminal's settings back. Either failure says why in one line on standard error.

#include "dialogue.h"
#include "drill/quiz.h"
#include "platform/console_buffer.h"
#include "platform/descriptor.h"
#include "platform/key_wait.h"

#include <cstdlib>
#include <ctime>

namespace {

// Writes "zgjidhe: what: reason" on standard error, as coreutils do, and returns the
// status of a failure. reason is an errno; 0 leaves it out. Nothing is left to do if
// standard error cannot be written either.
int Fail(const char* what, int reason)
{
    static OutputBuffer errors{StandardError};
    Append(errors, DIAGNOSTIC_PROGRAM ": ");
    Append(errors, what);
    if (reason != 0 && *ReasonFor(reason) != '\0') {
        Append(errors, ": ");
        Append(errors, ReasonFor(reason));
    }
    Append(errors, "\n");
    (void)Flush(errors);
    return EXIT_FAILURE;
}

int WriteFailed(const OutputBuffer& out)
{
    return Fail(DIAGNOSTIC_WRITE_ERROR, out.failure);
}

} // namespace

int main()
{
    static InputBuffer in{StandardInput};
    static OutputBuffer out{StandardOutput};

    bool done = false;
    QuizEnd end = QuizEnd::AnotherQuiz;
    while (!done) {
        // Every quiz seeds the C library's generator afresh (RunQuiz calls srand()),
        // from the clock in whole seconds: quizzes begun in one second are alike.
        end = RunQuiz(static_cast<unsigned>(std::time(nullptr)), in, out);
        done = end != QuizEnd::AnotherQuiz;
    }
    if (end == QuizEnd::OutputFailed)
        return WriteFailed(out);

    Append(out, DIALOGUE_FAREWELL);
    if (!Flush(out))
        return WriteFailed(out);
    if (end == QuizEnd::InputEnded)
        return EXIT_SUCCESS;
    int reason = 0;
    const KeyWaitEnd wait = WaitForKey(in, out, reason);
    if (wait == KeyWaitEnd::OutputFailed)
        return WriteFailed(out);
    if (wait == KeyWaitEnd::NotRestored)
        return Fail(DIAGNOSTIC_NOT_RESTORED, reason);
    return EXIT_SUCCESS;
}
