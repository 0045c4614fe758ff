// The real program, driven through pipes and a pseudo terminal the way a learner
// drives it: each reply is sent only after its problem has arrived, so a prompt that
// is not flushed stalls the dialogue and fails the test.

#include "dialogue.h"
#include "support/child_process.h"
#include "support/transcript.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

const std::string Program = ZGJIDHE_BINARY;
constexpr int Patience = 5000; // ms without a byte before the dialogue counts as stuck

const std::string Operand = "(-10|-[1-9])"; // every operand lies in -10..-1

// A pattern that matches text alone.
std::string Literal(const std::string& text)
{
    std::string pattern;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// Problem kind of exercise number, each operand caught by a group.
std::string Problem(int number, ProblemKind kind)
{
    const Pieces pieces = PiecesOf(number, kind);
    return Literal(pieces.lead) + Operand + Literal(pieces.sign) + Operand +
           Literal(pieces.end);
}

// Any problem of any exercise.
std::string AnyProblem()
{
    return "(?:[1-8]" + Literal(DIALOGUE_PRODUCT_LEAD) + Operand +
           Literal(DIALOGUE_PRODUCT_SIGN) + Operand + Literal(DIALOGUE_PRODUCT_END) +
           "|" + Problem(1, Addition) + "|" + Problem(1, Subtraction) + "|" +
           Problem(1, Equation) + ")";
}

struct Session {
    ChildProcess child;
    std::string pending;    // output not yet matched
    std::string transcript; // all output, for the failure messages
};

// Waits until the output not yet matched begins with one text of the pattern, takes
// it, and returns the integers its groups caught. False when the output went astray.
bool Expect(Session& s, const std::string& pattern, std::vector<int>* numbers = nullptr,
            int patience = Patience)
{
    const std::regex re(pattern);
    std::smatch match;
    while (!std::regex_search(s.pending, match, re,
                              std::regex_constants::match_continuous)) {
        const size_t before = s.pending.size();
        if (!ReadMore(s.child.output, s.pending, patience)) {
            ADD_FAILURE() << "expected /" << pattern << "/ after:\n"
                          << s.transcript << "\nbut got:\n"
                          << s.pending;
            return false;
        }
        s.transcript.append(s.pending, before, std::string::npos);
    }
    if (numbers != nullptr)
        for (size_t i = 1; i < match.size(); ++i)
            numbers->push_back(std::stoi(match[i].str()));
    s.pending.erase(0, static_cast<size_t>(match.length(0)));
    return true;
}

// Answers one reply, right or wrong on purpose; returns 1 for a right one.
int Answer(const Session& s, int right, bool beRight, int index)
{
    if (right == 0 && !beRight) // -0 would be right
        right = 5;
    Send(s.child.input,
         (beRight ? std::to_string(right) : WrongReply(right, index)) + "\n");
    return beRight ? 1 : 0;
}

// Answers the eight exercises of one quiz and reads its score. Reply i (0 to 31) is
// right where bit i of rights is set. False when the dialogue went astray.
bool AnswerQuiz(Session& s, std::uint32_t rights, const std::string& lead = "")
{
    int score = 0;
    for (int exercise = 1; exercise <= 8; ++exercise) {
        std::vector<int> n;
        const int i = (exercise - 1) * 4;
        auto right = [&](int bit) { return ((rights >> bit) & 1u) != 0; };
        if (!Expect(s, (exercise == 1 ? lead : "") + Problem(exercise, Multiplication),
                    &n))
            return false;
        score += Answer(s, RightResult(Multiplication, n[0], n[1]), right(i), i);
        if (!Expect(s, Problem(exercise, Addition), &n))
            return false;
        score += Answer(s, RightResult(Addition, n[2], n[3]), right(i + 1), i + 1);
        if (!Expect(s, Literal(ProblemText(exercise, Subtraction, n[2], n[3]))))
            return false;
        score += Answer(s, RightResult(Subtraction, n[2], n[3]), right(i + 2), i + 2);
        if (!Expect(s, Problem(exercise, Equation), &n))
            return false;
        score += Answer(s, RightResult(Equation, n[4], n[5]), right(i + 3), i + 3);
    }
    return Expect(s, Literal(ScoreText(score)));
}

// Reads the rest of the output and the exit status; a run that succeeds writes
// nothing to standard error.
void ExpectEnd(Session& s, const std::string& rest, int status = 0)
{
    std::string tail = s.pending;
    EXPECT_TRUE(ReadToEnd(s.child.output, tail, Patience));
    EXPECT_EQ(tail, rest) << s.transcript;
    std::string errors;
    EXPECT_TRUE(ReadToEnd(s.child.errors, errors, Patience));
    EXPECT_EQ(errors, "");
    EXPECT_EQ(WaitForExit(s.child, Patience), status);
}

// The one line a failed write leaves on standard error, for the system's reason.
std::string WriteError(int reason)
{
    return std::string(DIAGNOSTIC_PROGRAM ": " DIAGNOSTIC_WRITE_ERROR ": ") +
           std::strerror(reason) + "\n";
}

// The whole input of a run of one quiz, all replies 0 but the last, and the line
// end after it, which is the key the wait takes off a terminal.
std::string OneQuiz()
{
    std::string replies;
    for (int i = 0; i < 32; ++i)
        replies += "0\n";
    return replies + "1\n";
}

const std::string Farewell = DIALOGUE_FAREWELL;
const std::string Wait = DIALOGUE_KEY_PROMPT DIALOGUE_KEY_END;

struct Quiz {
    std::uint32_t rights;      // bit i set: reply i of the quiz is right
    const char* continueReply; // the reply to "go on?"
};

struct Script {
    const char* name;
    std::vector<Quiz> quizzes;
    std::vector<std::string> args;
};

void PrintTo(const Script& run, std::ostream* out)
{
    *out << run.name;
}

class WholeRun : public testing::TestWithParam<Script> {};

// Every quiz is numbered and scored afresh; the last reply to "go on?" ends the run
// with the farewell, and the line break after that reply is the key the wait takes.
// (The score of each way of answering, and each reply to "go on?", are the quiz's
// own tests, in tests/drill/quiz_test.cpp; here the program runs its quizzes, says
// its farewell, waits and ends.)
TEST_P(WholeRun, ScoresEachQuizAndEndsOnAnyReplyButZero)
{
    const Script& run = GetParam();
    StartOptions options;
    options.args = run.args;
    Session s{Start(Program, options), "", ""};
    for (size_t i = 0; i < run.quizzes.size(); ++i) {
        ASSERT_TRUE(AnswerQuiz(s, run.quizzes[i].rights,
                               i == 0 ? "" : Literal(DIALOGUE_QUESTION_END)));
        Send(s.child.input, std::string(run.quizzes[i].continueReply) + "\n");
    }
    ExpectEnd(s, DIALOGUE_QUESTION_END + Farewell + Wait);
}

INSTANTIATE_TEST_SUITE_P(
    Drill, WholeRun,
    testing::Values(Script{"AllRight", {{0xFFFFFFFFu, "1"}}, {}},
                    Script{"ZeroStartsAnotherQuiz", {{0xFFFFFFFFu, "0"}, {0u, "1"}}, {}},
                    Script{"ThreeQuizzes", {{1u, "0"}, {2u, "-0"}, {3u, "1"}}, {}},
                    Script{"SevenEnds", {{0x5u, "7"}}, {}},
                    Script{"ArgumentsChangeNothing", {{0x3u, "1"}}, {"--help", "1"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Drill, FourRepliesOnOneLineAnswerFourProblems)
{
    Session s{Start(Program), "", ""};
    std::vector<int> n;
    ASSERT_TRUE(Expect(s, Problem(1, Multiplication), &n));
    Send(s.child.input, std::to_string(n[0] * n[1]) + " 0 0 0\n");
    ASSERT_TRUE(Expect(s, Problem(1, Addition) + Problem(1, Subtraction) +
                              Problem(1, Equation) + Problem(2, Multiplication)));
    CloseInput(s.child);
    ExpectEnd(s, Farewell);
}

struct Ending {
    const char* name;
    int replies;      // replies given, a line each, before input ends
    const char* last; // sent at the very end, with no line break after it
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class EndOfInput : public testing::TestWithParam<Ending> {};

// The farewell comes at once, with no wait: no key is left to wait for. (The end of
// input before each reply of a quiz is the quiz's own test.)
TEST_P(EndOfInput, EndsTheRunWithTheFarewellAlone)
{
    const Ending& ending = GetParam();
    Session s{Start(Program), "", ""};
    const std::string problem = AnyProblem();
    for (int i = 0; i < ending.replies; ++i) {
        ASSERT_TRUE(Expect(s, problem));
        Send(s.child.input, "1\n");
    }
    const std::string question = Literal(DIALOGUE_SCORE_LEAD) + "[0-9]+" +
                                 Literal(DIALOGUE_SCORE_END DIALOGUE_QUESTION);
    ASSERT_TRUE(Expect(s, ending.replies == 32 ? question : problem));
    Send(s.child.input, ending.last);
    CloseInput(s.child);
    // A reply that runs into the end of input is still a reply.
    if (*ending.last != '\0') {
        ASSERT_TRUE(Expect(s, problem));
    }
    ExpectEnd(s, Farewell);
}

INSTANTIATE_TEST_SUITE_P(Drill, EndOfInput,
                         testing::Values(Ending{"BeforeTheFirstReply", 0, ""},
                                         Ending{"InTheSecondExercise", 6, ""},
                                         Ending{"AtTheContinueQuestion", 32, ""},
                                         Ending{"RightAfterDigits", 0, "7"},
                                         Ending{"RightAfterAWord", 3, "abc"}),
                         [](const auto& test) { return std::string(test.param.name); });

// A folder as standard input fails at the first read: that is the end of input too.
TEST(Drill, InputThatCannotBeReadEndsTheRunLikeItsEnd)
{
    StartOptions options;
    options.inputFrom = "/";
    Session s{Start(Program, options), "", ""};
    ASSERT_TRUE(Expect(s, Problem(1, Multiplication)));
    ExpectEnd(s, Farewell);
}

// Output that cannot be written ends the run with status 1 and one line on standard
// error that says why, as coreutils say it.
TEST(Drill, OutputThatCannotBeWrittenIsAFailureThatSaysWhy)
{
    const struct {
        const char* name;
        const char* outputTo;
        bool outputClosed;
        int reason;
    } cases[] = {
        {"a full disk", "/dev/full", false, ENOSPC},
        {"standard output closed", "", true, EBADF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOptions options;
        options.outputTo = c.outputTo;
        options.outputClosed = c.outputClosed;
        ChildProcess child = Start(Program, options);
        Send(child.input, "1 2 3 4\n");
        CloseInput(child);
        std::string errors;
        EXPECT_TRUE(ReadToEnd(child.errors, errors, Patience));
        EXPECT_EQ(errors, WriteError(c.reason));
        EXPECT_EQ(WaitForExit(child, Patience), 1);
    }
}

// The output of a whole run of OneQuiz() to a file that may grow to limit bytes, as
// ulimit -f allows, with SIGXFSZ ignored or not; output gets what the file holds.
int RunWithFileSizeLimit(long limit, bool ignored, std::string& output,
                         std::string& errors)
{
    const std::string file = Program + ".output_limit"; // in the build's own folder
    std::ofstream(file).close();
    StartOptions options;
    options.outputTo = file;
    options.fileSizeLimit = limit;
    if (ignored)
        options.ignored = {SIGXFSZ};
    ChildProcess child = Start(Program, options);
    Send(child.input, OneQuiz());
    CloseInput(child);
    EXPECT_TRUE(ReadToEnd(child.errors, errors, Patience));
    const int status = WaitForExit(child, Patience);
    std::ifstream written(file, std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(written),
                  std::istreambuf_iterator<char>());
    return status;
}

// Past a limit on the size of files the system ends the program by SIGXFSZ, as it
// ends any program, and the program says nothing. With SIGXFSZ ignored the write
// fails instead, which is a write error like any other, at whichever write it comes:
// the score, the question, its line end, the farewell, the wait's prompt or the
// wait's own line end. The file then holds the first limit bytes of the run.
TEST(Drill, AFileSizeLimitEndsTheRunBySigxfszOrAsAWriteError)
{
    std::string output;
    std::string errors;
    EXPECT_EQ(RunWithFileSizeLimit(10, false, output, errors), 128 + SIGXFSZ);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(output.size(), 10u);

    const std::string tail = DIALOGUE_SCORE_END DIALOGUE_QUESTION DIALOGUE_QUESTION_END
        DIALOGUE_FAREWELL DIALOGUE_KEY_PROMPT DIALOGUE_KEY_END;
    for (size_t cut = 1; cut <= tail.size() + 1; ++cut) {
        SCOPED_TRACE(std::to_string(cut) + " bytes before the end cut off");
        // The run's problems come from the clock: a run in the same second is the
        // reference, and a second that ticks between them is tried again.
        bool same = false;
        for (int attempt = 0; attempt < 3 && !same; ++attempt) {
            ChildProcess reference = Start(Program);
            Send(reference.input, OneQuiz());
            CloseInput(reference);
            std::string whole;
            ASSERT_TRUE(ReadToEnd(reference.output, whole, Patience));
            ASSERT_EQ(WaitForExit(reference, Patience), 0);
            ASSERT_GT(whole.size(), cut);
            const long limit = static_cast<long>(whole.size() - cut);
            errors.clear();
            const int status = RunWithFileSizeLimit(limit, true, output, errors);
            same = output == whole.substr(0, static_cast<size_t>(limit));
            if (same) {
                EXPECT_EQ(status, 1);
                EXPECT_EQ(errors, WriteError(EFBIG));
            }
        }
        EXPECT_TRUE(same) << "the file holds " << output;
    }
}

// Like other programs in a pipeline, the drill ends by SIGPIPE when the reader of its
// output goes away.
TEST(Drill, AReaderThatGoesAwayEndsTheProgramBySigpipe)
{
    Session s{Start(Program), "", ""};
    ASSERT_TRUE(Expect(s, Problem(1, Multiplication)));
    (void)close(s.child.output);
    s.child.output = -1;
    Send(s.child.input, "1\n");
    EXPECT_EQ(WaitForExit(s.child, Patience), 128 + SIGPIPE);
}

// With SIGPIPE ignored, as some shells and services start programs, the write to a
// reader that went away fails instead, and the program ends with status 1, whichever
// write it was: a problem, or the farewell when input ended too.
TEST(Drill, WithSigpipeIgnoredAReaderThatGoesAwayIsAFailure)
{
    for (const bool inputEnds : {false, true}) {
        SCOPED_TRACE(inputEnds ? "input ended" : "a reply came");
        StartOptions options;
        options.ignored = {SIGPIPE};
        Session s{Start(Program, options), "", ""};
        ASSERT_TRUE(Expect(s, Problem(1, Multiplication)));
        (void)close(s.child.output);
        s.child.output = -1;
        if (inputEnds)
            CloseInput(s.child);
        else
            Send(s.child.input, "1\n");
        std::string errors;
        EXPECT_TRUE(ReadToEnd(s.child.errors, errors, Patience));
        EXPECT_EQ(errors, WriteError(EPIPE));
        EXPECT_EQ(WaitForExit(s.child, Patience), 1);
    }
}

// Standard input and output left non-blocking by whoever started the program: the
// replies come in bursts with pauses between, and the output is read only after a
// while, so reads and writes would block many times. Nothing is lost or failed.
TEST(Drill, NonBlockingStreamsLoseNoReplyAndFailNoWrite)
{
    std::string quiz;
    for (int i = 0; i < 32; ++i)
        quiz += i % 3 != 0 ? "-7\n" : "21 ";
    std::string rest;
    for (int i = 1; i < 300; ++i)
        rest += quiz + (i < 299 ? "0\n" : "1\n");
    const std::string first = quiz + "0\n";

    StartOptions options;
    options.nonBlocking = true;
    ChildProcess child = Start(Program, options);
    Send(child.input, first);
    usleep(500000); // the first quiz is answered, and the drill waits for more
    Send(child.input, rest);
    usleep(500000); // more output than the pipe holds waits to be read
    // Each wait sleeps in the system: the program has not spun through a second.
    EXPECT_LT(CpuSeconds(child), 0.2) << "s of processor time";
    CloseInput(child);
    std::string output;
    EXPECT_TRUE(ReadToEnd(child.output, output, Patience));
    EXPECT_EQ(WaitForExit(child, Patience), 0);
    const ExpectedOutput expected = RebuildOutput(output, first + rest, "\n");
    ASSERT_TRUE(expected.complete) << output.size() << " bytes came";
    EXPECT_TRUE(expected.waits);
    EXPECT_EQ(output, expected.text + Wait);
}

// A terminal left non-blocking, read slowly: once the terminal's buffer is full, a
// write takes only the part of a problem that fits, and the rest must follow it.
// (A pipe takes every write of 4 KiB or less whole or not at all, so it cannot show
// that.)
TEST(Drill, ANonBlockingTerminalReadSlowlyGetsEveryProblemWhole)
{
    std::string replies;
    for (int quiz = 0; quiz < 200; ++quiz) {
        for (int i = 0; i < 32; ++i)
            replies += i % 2 != 0 ? "-7\n" : "21\n";
        replies += quiz < 199 ? "0\n" : ""; // the last quiz ends at its question
    }
    StartOptions options;
    options.onTerminal = true;
    options.nonBlocking = true;
    ChildProcess child = Start(Program, options);
    termios quiet{};
    ASSERT_EQ(tcgetattr(child.terminal, &quiet), 0);
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO); // only the program's output comes back
    ASSERT_EQ(tcsetattr(child.terminal, TCSANOW, &quiet), 0);
    // The output ends when the program does, with no other holder of the terminal.
    (void)close(child.terminal);
    child.terminal = -1;

    // The replies are typed as the terminal takes them, between the slow reads.
    const std::string typed = replies + static_cast<char>(quiet.c_cc[VEOF]);
    const int flags = fcntl(child.input, F_GETFL);
    ASSERT_GE(flags, 0);
    ASSERT_EQ(fcntl(child.input, F_SETFL, flags | O_NONBLOCK), 0);
    size_t sent = 0;
    std::string output;
    for (;;) {
        const short typing = sent < typed.size() ? POLLOUT : 0;
        pollfd ready{child.output, static_cast<short>(POLLIN | typing), 0};
        if (poll(&ready, 1, Patience) <= 0)
            break;
        if ((ready.revents & POLLOUT) != 0) {
            const ssize_t took =
                write(child.input, typed.data() + sent, typed.size() - sent);
            sent += took > 0 ? static_cast<size_t>(took) : 0;
        }
        if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            if (!ReadMore(child.output, output, 0))
                break;
            usleep(5000);
        }
    }
    EXPECT_EQ(WaitForExit(child, Patience), 0);
    const ExpectedOutput expected = RebuildOutput(output, replies, "\r\n");
    ASSERT_TRUE(expected.complete) << output.size() << " bytes came";
    EXPECT_FALSE(expected.waits);
    EXPECT_EQ(output, expected.text);
}

// Replies read from a file come faster than the clock ticks, so both quizzes are
// seeded with the same second and pose the same problems.
TEST(Drill, QuizzesBegunInOneSecondPoseTheSameProblems)
{
    std::string replies;
    for (int i = 0; i < 32; ++i)
        replies += "0\n";
    bool same = false;
    for (int attempt = 0; attempt < 3 && !same; ++attempt) { // a second may tick between
        ChildProcess child = Start(Program);
        Send(child.input, replies + "0\n" + replies + "1\n");
        CloseInput(child);
        std::string output;
        ASSERT_TRUE(ReadToEnd(child.output, output, Patience));
        ASSERT_EQ(WaitForExit(child, Patience), 0);
        const std::string closing = DIALOGUE_QUESTION;
        const size_t first = output.find(closing);
        ASSERT_NE(first, std::string::npos);
        const std::string quiz1 = output.substr(0, first);
        const std::string quiz2 = output.substr(
            first + closing.size() + std::string(DIALOGUE_QUESTION_END).size(),
            quiz1.size());
        same = quiz1 == quiz2;
    }
    EXPECT_TRUE(same);
}

// A scripted session of two quizzes, its input cut short at every byte: every run
// ends promptly with status 0 and the farewell, and asks nothing after the problem
// at which its input ended.
TEST(Drill, InputEndingAtAnyByteEndsTheRunThere)
{
    std::string quiz;
    for (int exercise = 0; exercise < 8; ++exercise)
        quiz += exercise % 2 != 0 ? "-12 +3 007 -10\n" : "21\n-7 x\n 4294967296\n";
    const std::string script = quiz + "0\n" + quiz + "1\n";
    for (size_t cut = 0; cut <= script.size(); ++cut) {
        SCOPED_TRACE("input cut after " + std::to_string(cut) + " bytes");
        const std::string input = script.substr(0, cut);
        ChildProcess child = Start(Program);
        Send(child.input, input);
        CloseInput(child);
        std::string output;
        EXPECT_TRUE(ReadToEnd(child.output, output, Patience));
        ASSERT_EQ(WaitForExit(child, Patience), 0);
        const ExpectedOutput expected = RebuildOutput(output, input, "\n");
        ASSERT_TRUE(expected.complete) << output;
        ASSERT_EQ(output, expected.text + (expected.waits ? Wait : ""));
        ASSERT_EQ(expected.waits, cut + 1 >= script.size());
    }
}

// Gives the drill input, waits until it has read all of it and asks the next
// problem, and returns the most memory it has held, in KiB.
long PeakMemoryOnInput(const std::string& input, const std::string& nextProblem)
{
    Session s{Start(Program), "", ""};
    Send(s.child.input, input);
    // Slow builds take seconds over 100 MB; that is no sign of a stuck dialogue.
    EXPECT_TRUE(Expect(s, Problem(1, Multiplication) + nextProblem, nullptr, 120000));
    const long peak = PeakMemoryKiB(s.child);
    CloseInput(s.child);
    ExpectEnd(s, Farewell);
    return peak;
}

// Whatever the size of a reply or of the white space before it, the drill reads it in
// one pass through a buffer of a fixed size.
TEST(Drill, HugeRepliesAndWhiteSpaceTakeNoMoreMemory)
{
    const long baseline = PeakMemoryOnInput("", "");
    ASSERT_GT(baseline, 0);

    const std::string addition = Problem(1, Addition);
    const std::string subtraction = Problem(1, Subtraction);
    std::string digits = "1";
    digits.append(10'000'000, '0');
    digits += " 7\n";
    std::string blanks;
    for (int line = 0; line < 1'000'000; ++line)
        blanks += std::string(99, line % 2 != 0 ? ' ' : '\t') + "\n";
    EXPECT_LT(PeakMemoryOnInput(digits, addition + subtraction), baseline + 4L * 1024)
        << "KiB, against " << baseline << " KiB before any input";
    EXPECT_LT(PeakMemoryOnInput(blanks + "5\n", addition), baseline + 4L * 1024)
        << "KiB, against " << baseline << " KiB before any input";
}

} // namespace
