// The wait for one key after the farewell, on a terminal. The real program is driven
// through a pseudo terminal to its wait, and the terminal's settings afterwards are
// compared with what they were before it started, whatever signals come and
// whenever: around the key, while the program is stopped as a shell's job, or
// ignored from the start.

#include "dialogue.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

const std::string Program = ZGJIDHE_BINARY;
constexpr int Patience = 5000; // ms before a step counts as stuck
constexpr int StandardInput = 0;

// The flags the wait changes, named as stty names them.
struct Flag {
    tcflag_t termios::*field;
    tcflag_t bit;
    const char* name;
};
const Flag Watched[] = {{&termios::c_lflag, ICANON, "icanon"},
                        {&termios::c_lflag, ECHO, "echo"},
                        {&termios::c_lflag, ISIG, "isig"},
                        {&termios::c_lflag, IEXTEN, "iexten"},
                        {&termios::c_iflag, IXON, "ixon"}};

// How the settings now differ from those before, as stty would set them ("-echo");
// empty when they are the same.
std::string Differences(const termios& now, const termios& before)
{
    std::string differences;
    tcflag_t watched[2] = {0, 0}; // c_lflag, c_iflag
    for (const Flag& flag : Watched) {
        watched[flag.field == &termios::c_lflag ? 0 : 1] |= flag.bit;
        if ((now.*flag.field & flag.bit) != (before.*flag.field & flag.bit))
            differences += std::string((now.*flag.field & flag.bit) != 0 ? "" : "-") +
                           flag.name + " ";
    }
    if (((now.c_lflag ^ before.c_lflag) & ~watched[0]) != 0 ||
        ((now.c_iflag ^ before.c_iflag) & ~watched[1]) != 0 ||
        now.c_oflag != before.c_oflag || now.c_cflag != before.c_cflag)
        differences += "other flags ";
    if (std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc) != 0)
        differences += "control characters ";
    return differences;
}

void ExpectSameSettings(const termios& now, const termios& before)
{
    EXPECT_EQ(Differences(now, before), "");
}

termios SettingsOf(int fd)
{
    termios settings{};
    EXPECT_EQ(tcgetattr(fd, &settings), 0) << std::strerror(errno);
    return settings;
}

// Waits until the terminal's settings are not canonical (wanted false) or are again
// (wanted true); false when they did not come to that within the patience.
bool AwaitCanonical(int terminal, bool wanted)
{
    for (int tries = 0; tries < Patience * 5; ++tries) {
        termios now{};
        if (tcgetattr(terminal, &now) != 0)
            return false;
        if (((now.c_lflag & ICANON) != 0) == wanted)
            return true;
        usleep(200);
    }
    return false;
}

// A text of the drill's as the terminal shows it, each line end "\r\n".
std::string OnTheTerminal(const std::string& text)
{
    std::string shown;
    for (char c : text)
        shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return shown;
}

// The replies to a whole quiz, all 0.
std::string Quiz()
{
    std::string replies;
    for (int i = 0; i < 32; ++i)
        replies += "0\n";
    return replies;
}

// The wait sleeps until a key comes: in a read, or in poll() on a non-blocking
// terminal. False when it did not come to that within the patience.
bool AwaitTheKeyRead(const ChildProcess& child, const StartOptions& options)
{
    return options.nonBlocking ? AwaitPolling(child, Patience)
                               : AwaitReading(child, StandardInput, Patience);
}

// Starts the program on a terminal as options say, answers a whole quiz typed ahead,
// says 1, types typedAhead too, and returns once the wait after the farewell holds
// the terminal and reads it (or polls it, when it is non-blocking). before gets the
// terminal's settings as they were before the program started, or as prepare set
// them then.
ChildProcess StartWaiting(const StartOptions& options, termios& before,
                          const std::string& typedAhead = "",
                          const std::function<void(termios&)>& prepare = nullptr)
{
    ChildProcess child = Start(Program, options);
    if (prepare) {
        termios settings = SettingsOf(child.terminal);
        prepare(settings);
        EXPECT_EQ(tcsetattr(child.terminal, TCSANOW, &settings), 0)
            << std::strerror(errno);
    }
    before = SettingsOf(child.terminal);
    // Typed ahead: the terminal keeps the lines until the program reads them.
    Send(child.input, Quiz() + "1\n" + typedAhead);
    std::string screen;
    EXPECT_TRUE(ReadUntil(child.output, screen, DIALOGUE_KEY_PROMPT, Patience)) << screen;
    const std::string farewell = options.inputOnlyOnTerminal
                                     ? std::string(DIALOGUE_FAREWELL)
                                     : OnTheTerminal(DIALOGUE_FAREWELL);
    EXPECT_NE(screen.find(farewell), std::string::npos);
    // The key is pressed once the terminal no longer waits for a whole line, and the
    // wait has taken nothing typed before it began as its key.
    EXPECT_TRUE(AwaitCanonical(child.terminal, false));
    EXPECT_TRUE(AwaitTheKeyRead(child, options));
    return child;
}

ChildProcess StartWaitingOnTerminal(termios& before)
{
    StartOptions options;
    options.onTerminal = true;
    return StartWaiting(options, before);
}

// Waits for the program to end, and returns its status as WaitForExit does. after
// gets the terminal's settings then, read through the learner's side: the program's
// side is hung up once the program that leads the terminal's session is gone.
int AwaitEnd(ChildProcess& child, termios& after)
{
    const int learners = fcntl(child.input, F_DUPFD_CLOEXEC, 3);
    const int status = WaitForExit(child, Patience);
    after = SettingsOf(learners);
    (void)close(learners);
    return status;
}

// Presses a key at the wait begun by StartWaiting: the program ends it with the line
// end it owes (lineEnd, as the terminal shows it), exits 0, and leaves the terminal
// as before.
void ExpectTheKeyEndsTheWait(ChildProcess& child, const termios& before, const char* key,
                             const char* lineEnd)
{
    Send(child.input, key);
    std::string after;
    EXPECT_TRUE(ReadUntil(child.output, after, lineEnd, Patience));
    EXPECT_EQ(after, lineEnd);
    termios restored{};
    EXPECT_EQ(AwaitEnd(child, restored), 0);
    ExpectSameSettings(restored, before);
}

struct Key {
    const char* name;
    // cppcheck-suppress unusedStructMember ; sent through GetParam(), which it misses
    const char* bytes;
    // Typed after the reply that ends the run, before the wait began: a key ahead
    // of the prompt is no answer to it.
    // cppcheck-suppress unusedStructMember ; sent through GetParam(), which it misses
    const char* typedAhead = "";
};

void PrintTo(const Key& key, std::ostream* out)
{
    *out << key.name;
}

class AnyKey : public testing::TestWithParam<Key> {};

// One key, without Enter, ends the wait; it is not echoed, and the keys that would
// send a signal, stop the output or end the input on a terminal are keys like any
// other. What was typed before the wait began is not taken for the key.
TEST_P(AnyKey, EndsTheWaitUnechoedAndLeavesTheTerminalAsItWas)
{
    termios before{};
    StartOptions options;
    options.onTerminal = true;
    ChildProcess child = StartWaiting(options, before, GetParam().typedAhead);
    ExpectTheKeyEndsTheWait(child, before, GetParam().bytes,
                            OnTheTerminal(DIALOGUE_KEY_END).c_str());
}

INSTANTIATE_TEST_SUITE_P(KeyWait, AnyKey,
                         testing::Values(Key{"Letter", "k"}, Key{"CtrlC", "\x03"},
                                         Key{"CtrlBackslash", "\x1c"},
                                         Key{"CtrlZ", "\x1a"}, Key{"CtrlS", "\x13"},
                                         Key{"CtrlQ", "\x11"}, Key{"CtrlD", "\x04"},
                                         Key{"CtrlV", "\x16"},
                                         Key{"AfterEnterTwice", "k", "\n"},
                                         Key{"AfterTypingAhead", "k", "ls -l"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Continued after a stop, even one that cannot be caught and a shell that set its own
// settings meanwhile, the wait takes its mode again: one key without Enter still
// ends it, and a key typed while the program was stopped counts too. Here the
// program leads a session of its own, whose process group is orphaned, so that the
// system discards SIGTSTP's stop; the jobs below are stopped for real.
TEST(KeyWait, HoldsAcrossAStopAndAContinue)
{
    for (int signalNumber : {SIGTSTP, SIGSTOP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        termios before{};
        ChildProcess child = StartWaitingOnTerminal(before);
        kill(child.pid, signalNumber);
        if (signalNumber == SIGSTOP) {
            int status = 0;
            ASSERT_EQ(waitpid(child.pid, &status, WUNTRACED), child.pid);
            EXPECT_TRUE(WIFSTOPPED(status));
            ASSERT_EQ(tcsetattr(child.terminal, TCSANOW, &before), 0);
            Send(child.input, "k");
            kill(child.pid, SIGCONT);
        } else {
            kill(child.pid, SIGCONT);
            EXPECT_TRUE(AwaitCanonical(child.terminal, false));
            Send(child.input, "k");
        }
        std::string after;
        EXPECT_TRUE(
            ReadUntil(child.output, after, OnTheTerminal(DIALOGUE_KEY_END), Patience));
        termios restored{};
        EXPECT_EQ(AwaitEnd(child, restored), 0);
        ExpectSameSettings(restored, before);
    }
}

// On a terminal left non-blocking the wait sleeps in poll(), which a signal cuts
// short; the wait polls again, and one key still ends it, at once. Here the program
// leads a session of its own, whose process group is orphaned, so that SIGTSTP's stop
// is discarded and its handler takes the wait up again at once.
TEST(KeyWait, OnANonBlockingTerminalASignalDuringTheWaitLeavesItToTheKey)
{
    for (int signalNumber : {SIGCONT, SIGTSTP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        StartOptions options;
        options.onTerminal = true;
        options.nonBlocking = true;
        termios before{};
        ChildProcess child = StartWaiting(options, before);
        // Set as before behind the wait's back, the terminal shows when the handler
        // has taken the mode again: the poll it cut short has returned by then.
        ASSERT_EQ(tcsetattr(child.terminal, TCSANOW, &before), 0);
        kill(child.pid, signalNumber);
        EXPECT_TRUE(AwaitCanonical(child.terminal, false));
        EXPECT_TRUE(AwaitPolling(child, Patience));
        ExpectTheKeyEndsTheWait(child, before, "k",
                                OnTheTerminal(DIALOGUE_KEY_END).c_str());
    }
}

// The settings the wait puts back may ask a read to return with no byte at all
// (stty min 0, with or without a time): the wait's own mode still waits for a key.
TEST(KeyWait, ASavedMinimumOfNoBytesStillWaitsForAKey)
{
    for (const cc_t tenths : {cc_t{0}, cc_t{5}}) {
        SCOPED_TRACE("stty min 0 time " + std::to_string(tenths));
        StartOptions options;
        options.onTerminal = true;
        termios before{};
        ChildProcess child =
            StartWaiting(options, before, "", [tenths](termios& settings) {
                settings.c_cc[VMIN] = 0;
                settings.c_cc[VTIME] = tenths;
            });
        EXPECT_EQ(before.c_cc[VMIN], 0);
        ExpectTheKeyEndsTheWait(child, before, "k",
                                OnTheTerminal(DIALOGUE_KEY_END).c_str());
    }
}

// The signals the running process ignores, catches, blocks or has pending, as the
// system tells them: bit n - 1 stands for signal n.
struct Dispositions {
    unsigned long long ignored = 0;
    unsigned long long caught = 0;
    unsigned long long blocked = 0;
    unsigned long long pending = 0; // sent to the process, not to one of its threads
};

Dispositions DispositionsOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    Dispositions dispositions;
    while (status >> field)
        if (field == "SigIgn:")
            status >> std::hex >> dispositions.ignored >> std::dec;
        else if (field == "SigCgt:")
            status >> std::hex >> dispositions.caught >> std::dec;
        else if (field == "SigBlk:")
            status >> std::hex >> dispositions.blocked >> std::dec;
        else if (field == "ShdPnd:")
            status >> std::hex >> dispositions.pending >> std::dec;
    return dispositions;
}

unsigned long long Bit(int signalNumber)
{
    return 1ull << (signalNumber - 1);
}

// The numbers of the signals in a set of them, as "2 15 18".
std::string SignalsIn(unsigned long long set)
{
    std::string numbers;
    for (int signalNumber = 1; signalNumber <= 64; ++signalNumber)
        if ((set & (1ull << (signalNumber - 1))) != 0)
            numbers += (numbers.empty() ? "" : " ") + std::to_string(signalNumber);
    return numbers;
}

// The disposition of signalNumber in the running process: "ignored", "caught" or
// "default".
std::string Disposition(pid_t pid, int signalNumber)
{
    const Dispositions dispositions = DispositionsOf(pid);
    const unsigned long long bit = 1ull << (signalNumber - 1);
    return (dispositions.ignored & bit) != 0  ? "ignored"
           : (dispositions.caught & bit) != 0 ? "caught"
                                              : "default";
}

// Started as nohup starts it, the program neither catches a hang-up nor ends by one,
// during the wait or as it ends.
TEST(KeyWait, AnIgnoredHangUpStaysIgnored)
{
    StartOptions options;
    options.onTerminal = true;
    options.ignored = {SIGHUP};
    termios before{};
    ChildProcess child = StartWaiting(options, before);
    EXPECT_EQ(Disposition(child.pid, SIGHUP), "ignored");
    kill(child.pid, SIGHUP);
    usleep(20000);
    EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "ended by the hang-up";
    Send(child.input, "k");
    for (int i = 0; i < 200; ++i)
        kill(child.pid, SIGHUP);
    termios after{};
    EXPECT_EQ(AwaitEnd(child, after), 0);
    ExpectSameSettings(after, before);
}

// Started with SIGTERM blocked, the program keeps it blocked through the wait: one
// sent meanwhile stays pending, and the key still ends the wait, with status 0.
TEST(KeyWait, ABlockedSignalStaysBlockedAndPendingThroughTheWait)
{
    StartOptions options;
    options.onTerminal = true;
    options.blocked = {SIGTERM};
    termios before{};
    ChildProcess child = StartWaiting(options, before);
    EXPECT_NE(DispositionsOf(child.pid).blocked & Bit(SIGTERM), 0u) << "not blocked";
    kill(child.pid, SIGTERM);
    EXPECT_TRUE(AwaitReading(child, StandardInput, Patience)) << "ended by SIGTERM";
    const Dispositions waiting = DispositionsOf(child.pid);
    EXPECT_NE(waiting.blocked & Bit(SIGTERM), 0u) << "not blocked";
    EXPECT_NE(waiting.pending & Bit(SIGTERM), 0u) << "not pending";
    ExpectTheKeyEndsTheWait(child, before, "k", OnTheTerminal(DIALOGUE_KEY_END).c_str());
}

// ---- A terminal that controls no session ----

// Standard input on a terminal that is not the program's controlling one, as a
// service or an editor's console gives it: there is no job control to respect, and
// the wait takes the terminal as on any other.
ChildProcess StartWaitingOnAnotherTerminal(termios& before)
{
    StartOptions options;
    options.onTerminal = true;
    options.inputOnlyOnTerminal = true;
    return StartWaiting(options, before);
}

TEST(KeyWait, OnATerminalThatControlsNoSessionOneKeyEndsTheWait)
{
    termios before{};
    ChildProcess child = StartWaitingOnAnotherTerminal(before);
    // Its output is on a pipe, where the line end is the program's own.
    ExpectTheKeyEndsTheWait(child, before, "k", DIALOGUE_KEY_END);
}

// Hung up during the wait, a terminal that controls no session sends no SIGHUP, and
// its settings can no longer be put back: the program says the line end it owes,
// says why it fails on standard error, and exits 1.
TEST(KeyWait, AHangUpOfATerminalThatControlsNoSessionIsAFailure)
{
    termios before{};
    ChildProcess child = StartWaitingOnAnotherTerminal(before);
    CloseInput(child);
    std::string after;
    EXPECT_TRUE(ReadToEnd(child.output, after, Patience));
    EXPECT_EQ(after, DIALOGUE_KEY_END);
    std::string errors;
    EXPECT_TRUE(ReadToEnd(child.errors, errors, Patience));
    EXPECT_EQ(errors, std::string(DIAGNOSTIC_PROGRAM ": " DIAGNOSTIC_NOT_RESTORED ": ") +
                          std::strerror(EIO) + "\n");
    EXPECT_EQ(WaitForExit(child, Patience), 1);
}

// ---- The program as a shell's job ----

// Runs scenario in a child that leads a session on a new pseudo terminal, as a shell
// with job control does: there the program is a job whose process group is not
// orphaned, so that a stop signal really stops it, and a read from the background
// too. The scenario's failures are printed where they happen, and the child's exit
// status says whether there were any.
template <typename Scenario>
void AsShell(Scenario scenario)
{
    const Terminal terminal = OpenTerminal();
    (void)std::fflush(stdout); // what is buffered is printed once, not by both
    const pid_t shell = fork();
    if (shell == 0) {
        if (LeadSession(terminal))
            scenario(terminal);
        else
            ADD_FAILURE() << "no session on the terminal: " << std::strerror(errno);
        (void)std::fflush(stdout);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    (void)close(terminal.master);
    (void)close(terminal.terminal);
    ChildProcess child;
    child.pid = shell;
    EXPECT_EQ(WaitForExit(child, 6 * Patience), 0) << "see the shell's failures above";
}

// What became of the job, as a shell tells it: "exit 0", "ended by Terminated",
// "stopped by Stopped (tty input)", or "still running" after the patience.
std::string AwaitJob(pid_t job)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Patience);
    int status = 0;
    pid_t changed;
    while ((changed = waitpid(job, &status, WNOHANG | WUNTRACED)) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return "still running";
        usleep(200);
    }
    if (changed != job)
        return std::string("no job: ") + std::strerror(errno);
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("ended by ") + strsignal(WTERMSIG(status));
    return std::string("stopped by ") + strsignal(WSTOPSIG(status));
}

std::string StoppedBy(int signalNumber)
{
    return std::string("stopped by ") + strsignal(signalNumber);
}

// The shell takes the terminal back from its job, as it does when the job stops.
void TakeTheTerminalBack(const Terminal& terminal)
{
    EXPECT_EQ(tcsetpgrp(terminal.terminal, getpgrp()), 0) << std::strerror(errno);
}

// Whatever happened, the job is gone when the scenario ends.
void EndJob(ChildProcess& job)
{
    if (kill(-job.pid, SIGKILL) == 0)
        waitpid(job.pid, nullptr, 0);
    CloseStreams(job);
}

ChildProcess StartWaitingAsJob(const Terminal& terminal, termios& before)
{
    StartOptions options;
    options.job = &terminal;
    return StartWaiting(options, before);
}

// What is typed on the terminal and not yet read, as the shell would read it next;
// the terminal is then set as before.
std::string LeftForTheShell(const Terminal& terminal, const termios& before)
{
    termios peek = before;
    peek.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    peek.c_cc[VMIN] = 0;
    peek.c_cc[VTIME] = 0;
    // Without that mode the read would wait for a line instead.
    if (tcsetattr(terminal.terminal, TCSANOW, &peek) != 0) {
        ADD_FAILURE() << "no peek at the terminal: " << std::strerror(errno);
        return "";
    }
    char left[64];
    const ssize_t got = read(terminal.terminal, left, sizeof left);
    EXPECT_EQ(tcsetattr(terminal.terminal, TCSANOW, &before), 0);
    return std::string(left, got > 0 ? static_cast<size_t>(got) : 0);
}

// An arrow key sends three bytes; the wait takes the first and drops the others,
// which would otherwise reach the shell as if typed ("[A").
TEST(KeyWait, AnArrowKeyLeavesNothingForTheShell)
{
    AsShell([](const Terminal& terminal) {
        termios before{};
        ChildProcess job = StartWaitingAsJob(terminal, before);
        Send(terminal.master, "\x1b[A");
        EXPECT_EQ(AwaitJob(job.pid), "exit 0");
        TakeTheTerminalBack(terminal);
        ExpectSameSettings(SettingsOf(terminal.terminal), before);
        EXPECT_EQ(LeftForTheShell(terminal, before), "");
        EndJob(job);
    });
}

// Begun while the program is in the background, as when the shell took the terminal
// back while the last reply was being read, the wait leaves the terminal alone, and
// its read stops it. The settings it puts back are those the terminal has once the
// program is brought back to the foreground, not the shell's own of the moment the
// wait began.
TEST(KeyWait, BegunInTheBackgroundPutsBackTheSettingsOfTheForeground)
{
    AsShell([](const Terminal& terminal) {
        StartOptions options;
        options.job = &terminal;
        ChildProcess job = Start(Program, options);
        const termios before = SettingsOf(terminal.terminal);
        Send(job.input, Quiz());
        std::string screen;
        EXPECT_TRUE(
            ReadUntil(job.output, screen, OnTheTerminal(DIALOGUE_QUESTION), Patience));
        EXPECT_TRUE(AwaitReading(job, StandardInput, Patience));
        // The read already begun is not stopped: the reply is taken from the
        // background.
        TakeTheTerminalBack(terminal);
        termios shells = before;
        shells.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        EXPECT_EQ(tcsetattr(terminal.terminal, TCSANOW, &shells), 0);
        Send(terminal.master, "1\n");
        EXPECT_EQ(AwaitJob(job.pid), StoppedBy(SIGTTIN));
        EXPECT_TRUE(ReadUntil(job.output, screen, DIALOGUE_KEY_PROMPT, Patience));
        ExpectSameSettings(SettingsOf(terminal.terminal), shells);

        EXPECT_EQ(tcsetattr(terminal.terminal, TCSANOW, &before), 0);
        EXPECT_EQ(tcsetpgrp(terminal.terminal, job.pid), 0);
        kill(-job.pid, SIGCONT);
        EXPECT_TRUE(AwaitCanonical(terminal.terminal, false));
        EXPECT_TRUE(AwaitReading(job, StandardInput, Patience));
        Send(terminal.master, "k");
        EXPECT_EQ(AwaitJob(job.pid), "exit 0");
        TakeTheTerminalBack(terminal);
        ExpectSameSettings(SettingsOf(terminal.terminal), before);
        EndJob(job);
    });
}

struct Signal {
    std::string name;
    int number;
};

void PrintTo(const Signal& signal, std::ostream* out)
{
    *out << signal.name;
}

const auto SignalName = [](const auto& test) { return test.param.name; };

class StoppedJob : public testing::TestWithParam<Signal> {};

// Starts the program as a job waiting for its key, stops it by stop and takes the
// terminal back, as a shell does; before is how the terminal was set before the job.
ChildProcess StartAndStopJob(const Terminal& terminal, int stop, termios& before)
{
    ChildProcess job = StartWaitingAsJob(terminal, before);
    kill(job.pid, stop);
    EXPECT_EQ(AwaitJob(job.pid), StoppedBy(stop));
    TakeTheTerminalBack(terminal);
    return job;
}

// Stopped during the wait, the job gives the terminal back while it is stopped, and
// every signal acts on it as on a program without the wait (but for SIGSTOP, which
// cannot be caught). Killed as a shell kills a stopped job (kill %1 sends SIGTERM,
// then SIGCONT), it puts the terminal back from the background and ends by SIGTERM,
// rather than be stopped again for touching the terminal; what was typed for the
// shell meanwhile is left for it.
TEST_P(StoppedJob, GivesTheTerminalBackAndEndsWhenKilledAsAShellKillsIt)
{
    const int stop = GetParam().number;
    AsShell([stop](const Terminal& terminal) {
        termios before{};
        ChildProcess job = StartAndStopJob(terminal, stop, before);
        if (stop != SIGSTOP) {
            ExpectSameSettings(SettingsOf(terminal.terminal), before);
            EXPECT_EQ(SignalsIn(DispositionsOf(job.pid).caught), "") << "caught";
        }
        Send(terminal.master, "ls\n");
        kill(-job.pid, SIGTERM);
        kill(-job.pid, SIGCONT);
        EXPECT_EQ(AwaitJob(job.pid), std::string("ended by ") + strsignal(SIGTERM));
        ExpectSameSettings(SettingsOf(terminal.terminal), before);
        EXPECT_EQ(LeftForTheShell(terminal, before), "ls\n");
        EndJob(job);
    });
}

// Continued in the background (bg), the job leaves the terminal to the shell, which
// has set its own settings meanwhile, as its line editor does, and its read stops it
// again. After SIGSTOP, which it could not see, it puts back what it had changed
// instead. Brought back to the foreground (fg), it takes the wait's mode again, and
// one key ends it.
TEST_P(StoppedJob, LeavesTheTerminalInTheBackgroundAndWaitsAgainInTheForeground)
{
    const int stop = GetParam().number;
    AsShell([stop](const Terminal& terminal) {
        termios before{};
        ChildProcess job = StartAndStopJob(terminal, stop, before);
        termios shells = before;
        shells.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        EXPECT_EQ(tcsetattr(terminal.terminal, TCSANOW, &shells), 0);
        kill(-job.pid, SIGCONT);
        EXPECT_EQ(AwaitJob(job.pid), StoppedBy(SIGTTIN));
        ExpectSameSettings(SettingsOf(terminal.terminal),
                           stop == SIGSTOP ? before : shells);
        EXPECT_EQ(tcsetattr(terminal.terminal, TCSANOW, &before), 0);
        EXPECT_EQ(tcsetpgrp(terminal.terminal, job.pid), 0);
        kill(-job.pid, SIGCONT);
        EXPECT_TRUE(AwaitCanonical(terminal.terminal, false));
        Send(terminal.master, "k");
        EXPECT_EQ(AwaitJob(job.pid), "exit 0");
        TakeTheTerminalBack(terminal);
        ExpectSameSettings(SettingsOf(terminal.terminal), before);
        EndJob(job);
    });
}

// Waits until count bytes typed on the terminal have reached the input the program
// reads, in the wait's mode, rather than be on their way: the system hands typing on
// to the terminal later, not as it is sent.
bool AwaitTyped(int terminal, int count)
{
    for (int tries = 0; tries < Patience * 5; ++tries) {
        int queued = 0;
        if (ioctl(terminal, FIONREAD, &queued) != 0)
            return false;
        if (queued >= count)
            return true;
        usleep(200);
    }
    return false;
}

// Typed while the job was stopped in the wait's mode by SIGSTOP, which it cannot see,
// a line for the shell is still the shell's after the job is killed as a shell kills
// it: the wait puts the settings back without dropping what is typed. The line is
// sure to have reached the terminal before the job is continued.
TEST(KeyWait, WhatIsTypedWhileStoppedIsLeftForTheShell)
{
    AsShell([](const Terminal& terminal) {
        termios before{};
        ChildProcess job = StartWaitingAsJob(terminal, before);
        kill(job.pid, SIGSTOP);
        EXPECT_EQ(AwaitJob(job.pid), StoppedBy(SIGSTOP));
        Send(terminal.master, "ls\n");
        EXPECT_TRUE(AwaitTyped(terminal.terminal, 3));
        kill(-job.pid, SIGTERM);
        kill(-job.pid, SIGCONT);
        EXPECT_EQ(AwaitJob(job.pid), std::string("ended by ") + strsignal(SIGTERM));
        TakeTheTerminalBack(terminal);
        ExpectSameSettings(SettingsOf(terminal.terminal), before);
        EXPECT_EQ(LeftForTheShell(terminal, before), "ls\n");
        EndJob(job);
    });
}

INSTANTIATE_TEST_SUITE_P(KeyWait, StoppedJob,
                         testing::Values(Signal{"TSTP", SIGTSTP}, Signal{"TTIN", SIGTTIN},
                                         Signal{"TTOU", SIGTTOU},
                                         Signal{"STOP", SIGSTOP}),
                         SignalName);

// ---- Signals around the key ----

// Every signal that can be caught and whose default ends the process.
std::vector<Signal> EndingSignals()
{
    std::vector<Signal> signals = {
        {"HUP", SIGHUP},   {"INT", SIGINT},   {"QUIT", SIGQUIT},
        {"ILL", SIGILL},   {"TRAP", SIGTRAP}, {"ABRT", SIGABRT},
        {"BUS", SIGBUS},   {"FPE", SIGFPE},   {"USR1", SIGUSR1},
        {"SEGV", SIGSEGV}, {"USR2", SIGUSR2}, {"PIPE", SIGPIPE},
        {"ALRM", SIGALRM}, {"TERM", SIGTERM}, {"STKFLT", SIGSTKFLT},
        {"XCPU", SIGXCPU}, {"XFSZ", SIGXFSZ}, {"VTALRM", SIGVTALRM},
        {"PROF", SIGPROF}, {"IO", SIGIO},     {"PWR", SIGPWR},
        {"SYS", SIGSYS}};
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        signals.push_back({"RTMIN" + std::to_string(number - SIGRTMIN), number});
    return signals;
}

class EndingSignal : public testing::TestWithParam<Signal> {};

// Sent by another process, since the wait takes Ctrl-C and Ctrl-\ as keys: the
// program puts the terminal back and still ends by that very signal.
TEST_P(EndingSignal, DuringTheWaitEndsTheProgramWithTheTerminalPutBack)
{
    termios before{};
    ChildProcess child = StartWaitingOnTerminal(before);
    kill(child.pid, GetParam().number);
    termios after{};
    EXPECT_EQ(AwaitEnd(child, after), 128 + GetParam().number);
    ExpectSameSettings(after, before);
}

INSTANTIATE_TEST_SUITE_P(KeyWait, EndingSignal, testing::ValuesIn(EndingSignals()),
                         SignalName);

// What a trace of the program saw of the wait.
struct Traced {
    int changes = 0;      // changes of the terminal's settings
    std::string unsafe;   // those made with a handled signal let through, and which
    std::string problems; // anything else that went wrong
    int status = -1;      // as WaitForExit tells it
};

// The signals the wait handles that the trace looks for in the signal mask.
const int Handled[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,
                       SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

// Runs the program under ptrace(2) through a quiz typed ahead to its wait; signal is
// sent once the wait reads, and the key once it reads again. At every change of the
// terminal's settings (an ioctl TCSETS, TCSETSW or TCSETSF) the trace looks at the
// program's signal mask. A signal let through there would run its handler between
// the change and the note of it, as a storm finds only in some runs; the trace finds
// the mask itself, every run.
Traced TraceTheWait(int signal)
{
    Traced traced;
    StartOptions options;
    options.onTerminal = true;
    options.traced = true;
    ChildProcess child = Start(Program, options);
    Send(child.input, Quiz() + "1\n");
    int status = 0;
    if (waitpid(child.pid, &status, 0) != child.pid || !WIFSTOPPED(status)) {
        // The child ends with 127 when the system refused ptrace(PTRACE_TRACEME),
        // as a container's seccomp filter may.
        traced.problems = "the program could not be traced (ptrace refused?)";
        CloseStreams(child);
        return traced;
    }
    // ptrace takes a number as its last argument, in the place of a pointer.
    constexpr long Options = PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL;
    (void)ptrace(PTRACE_SETOPTIONS, child.pid, nullptr,
                 reinterpret_cast<void*>(Options)); // NOLINT(performance-no-int-to-ptr)
    enum { BeforeTheWait, Waiting, Signalled, KeyPressed } step = BeforeTheWait;
    bool entering = true;
    long inject = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Patience);
    for (;;) {
        (void)ptrace(
            PTRACE_SYSCALL, child.pid, nullptr,
            reinterpret_cast<void*>(inject)); // NOLINT(performance-no-int-to-ptr)
        inject = 0;
        pid_t changed = 0;
        while ((changed = waitpid(child.pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            usleep(100);
        if (changed != child.pid) {
            traced.problems += "stuck ";
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal on its way to the program goes on to it; a SIGTRAP is the
            // trace's own.
            inject = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            continue;
        }
        const bool entry = entering;
        entering = !entering;
        if (!entry)
            continue;
        std::ifstream call("/proc/" + std::to_string(child.pid) + "/syscall");
        long number = -1;
        unsigned long first = 0;
        unsigned long second = 0;
        call >> number >> std::hex >> first >> second;
        if (number == SYS_ioctl &&
            (second == TCSETS || second == TCSETSW || second == TCSETSF)) {
            traced.changes += 1;
            const unsigned long long blocked = DispositionsOf(child.pid).blocked;
            for (int handled : Handled)
                if ((blocked & Bit(handled)) == 0)
                    traced.unsafe += "change " + std::to_string(traced.changes) +
                                     " with " + strsignal(handled) + " let through; ";
        }
        if (number == SYS_read && first == StandardInput && traced.changes > 0) {
            if (step == BeforeTheWait) {
                kill(child.pid, signal);
                step = Signalled;
            } else if (step == Signalled) {
                Send(child.input, "k");
                step = KeyPressed;
            }
        }
    }
    (void)step;
    traced.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    CloseStreams(child);
    return traced;
}

// The wait changes the terminal's settings only with every signal it handles
// blocked: when it first takes the terminal, when it puts it back for a stop, when
// it takes it again after one, and when it puts it back after the key. Here the
// program leads a session of its own, so that SIGTSTP's stop is discarded.
TEST(KeyWait, ChangesTheSettingsOnlyWithEveryHandledSignalBlocked)
{
    for (int signal : {SIGTSTP, SIGCONT}) {
        SCOPED_TRACE(strsignal(signal));
        const Traced traced = TraceTheWait(signal);
        EXPECT_EQ(traced.problems, "");
        EXPECT_EQ(traced.unsafe, "");
        EXPECT_EQ(traced.changes, signal == SIGTSTP ? 4 : 3);
        EXPECT_EQ(traced.status, 0);
    }
}

struct Storm {
    std::string name;
    std::vector<int> signals; // sent in turn, as fast as they go
    int burst;                // how many are sent in all
    int runs;
    int ending;                     // the signal by which the program may end, or 0
    bool beforeTheKey = false;      // the burst comes while the wait reads, the key after
    bool onAnotherTerminal = false; // on a terminal that controls no session
    // The run's delay comes between one signal and the next, rather than once before
    // them: spread over the runs, the second signal comes at every point of the
    // first one's handler.
    bool spaced = false;
};

void PrintTo(const Storm& storm, std::ostream* out)
{
    *out << storm.name;
}

// Waits without sleeping, which would take far longer than the delays here.
void SpinFor(std::chrono::microseconds delay)
{
    const auto end = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < end) {
    }
}

// One run of a storm: the key is pressed, and delay later the signals come in a
// burst; or the burst comes first, and then the key, unless the burst has ended the
// program. Returns what went wrong, or nothing: the program must exit 0, or end by
// the storm's ending signal, and leave the terminal as it was.
std::string RunStorm(const Storm& storm, std::chrono::microseconds delay)
{
    StartOptions options;
    options.onTerminal = true;
    options.inputOnlyOnTerminal = storm.onAnotherTerminal;
    termios before{};
    ChildProcess child = StartWaiting(options, before);
    if (!storm.beforeTheKey)
        Send(child.input, "k");
    for (int i = 0; i < storm.burst; ++i) {
        if (i == 0 || storm.spaced)
            SpinFor(delay);
        kill(child.pid, storm.signals[static_cast<size_t>(i) % storm.signals.size()]);
    }
    std::string wrong;
    if (storm.beforeTheKey) {
        if (AwaitReading(child, StandardInput, Patience))
            Send(child.input, "k");
        else if (storm.ending == 0)
            wrong += "ended before the key ";
    }
    termios after{};
    const int status = AwaitEnd(child, after);
    wrong += Differences(after, before);
    if (status != 0 && !(storm.ending != 0 && status == 128 + storm.ending))
        wrong += "status " + std::to_string(status);
    return wrong;
}

class SignalStorm : public testing::TestWithParam<Storm> {};

// The delays spread from 0 to 150 us after the key, where the wait reads it, puts the
// terminal back and restores the signals' dispositions; or between the signals of a
// spaced storm, over the length of a handler.
TEST_P(SignalStorm, AroundTheKeyLeavesTheTerminalAsItWas)
{
    const Storm& storm = GetParam();
    int failed = 0;
    std::string first;
    for (int run = 0; run < storm.runs; ++run) {
        const std::chrono::microseconds delay(run * 151 / storm.runs);
        const std::string wrong = RunStorm(storm, delay);
        if (!wrong.empty() && failed++ == 0)
            first = std::to_string(delay.count()) + " us after the key: " + wrong;
    }
    EXPECT_EQ(failed, 0) << "runs failed of " << storm.runs << ", the first " << first;
}

std::vector<Storm> Storms()
{
    // A continue after the key once took the wait's mode again after the settings
    // were put back, in about 6 runs of 100, and one that came while an ending
    // signal put them back did the same; a flood of stops overflowed the stack.
    //
    // A stop's handler that took the mode again with the signals let through would
    // run an ending signal's handler between setting the mode and noting it held,
    // which would then leave the mode on: TSTP_TERM_SPACED finds that in 1 to 4
    // runs of 300. On a terminal that controls no session the continue's handler
    // sets errno each time, as tcgetpgrp fails there; had it not kept errno, the
    // reader would take a handler that came between the failed read and its test
    // of errno for a failure, and end the wait without a key. That window is a few
    // instructions wide, too narrow for any storm to hit; widened to 200 us,
    // CONT_SPACED_ON_ANOTHER_TERMINAL hits it in almost every run.
    std::vector<Storm> storms = {
        {"CONT", {SIGCONT}, 30, 240, 0},
        {"TERM_CONT", {SIGTERM, SIGCONT}, 400, 120, SIGTERM},
        {"TSTP", {SIGTSTP}, 20000, 20, 0},
        {"TSTP_TERM_SPACED", {SIGTSTP, SIGTERM}, 2, 300, SIGTERM, true, false, true},
        {"CONT_SPACED_ON_ANOTHER_TERMINAL", {SIGCONT}, 200, 30, 0, true, true, true}};
    for (const Signal& signal : EndingSignals())
        storms.push_back({signal.name, {signal.number}, 1, 6, signal.number});
    return storms;
}

INSTANTIATE_TEST_SUITE_P(KeyWait, SignalStorm, testing::ValuesIn(Storms()), SignalName);

} // namespace
