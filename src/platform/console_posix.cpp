// The console on POSIX systems: the reads and writes below the buffers, and the
// wait for one key after the farewell.
//
// On a terminal the wait reads one byte in a mode of its own: no line editing, no
// echo, no signals from the keyboard and no flow control, so that any key ends it
// without Enter, Ctrl-C and Ctrl-S among them. The terminal is the learner's shell's
// too, so whenever the program leaves the wait, or stops in it, the settings must be
// as the wait found them. Signals make that hard, since one may come at any moment
// and its handler then runs in the middle of whatever the wait was doing. One rule
// makes it hold: the settings and the signal dispositions change only while every
// signal the wait handles is blocked, in the wait and in its handlers alike. So no
// handler runs inside another, however many signals come, and none runs between
// putting the settings back and restoring the dispositions.
//
// The wait handles every catchable signal whose default ends or stops the process,
// and SIGCONT, unless the program was given it ignored: SIGHUP under nohup stays
// ignored. For an ending or a stop signal the handler puts the settings back, gives
// the process back the dispositions and the signal mask it was given, and lets the
// signal take its default. An ending signal then ends the process by that very
// signal, as whoever sent it expects. A stop stops it with the terminal as the shell
// had it, and while it is stopped every signal acts as it would without the wait.
// Continued, the handler takes the wait up again. After any stop, SIGSTOP's too,
// the wait takes its mode again only in the terminal's foreground; continued in the
// background it leaves the terminal alone, and its read stops it by SIGTTIN until
// it is brought back. It puts back only what it has set, so that from the
// background it never writes over the settings the shell has made since.
//
// SIGTTOU is blocked wherever the settings change, which the system takes as leave
// to change them from the background: a job killed while stopped (kill %1 sends
// SIGTERM, then SIGCONT) puts the terminal back and ends, rather than be stopped
// again for touching it. SIGKILL and SIGSTOP cannot be caught: SIGKILL leaves the
// terminal in the wait's mode (stty sane mends it), and SIGSTOP stops the program
// with that mode on.

#include "platform/console.h"
#include "platform/descriptor.h"

#include <cerrno>
#include <csignal>
#include <cstddef>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Waits until fd is ready for events, when the descriptor was left non-blocking by
// whoever handed it to us: a read or write that would block is then a wait, not a
// failure.
void WaitUntilReady(int fd, short events)
{
    pollfd ready{fd, events, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

} // namespace

std::size_t ReadDescriptor(int fd, char* bytes, std::size_t size)
{
    for (;;) {
        const ssize_t got = read(fd, bytes, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            WaitUntilReady(fd, POLLIN);
        else if (errno != EINTR)
            return 0;
    }
}

bool WriteDescriptor(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t wrote = write(fd, bytes, size);
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitUntilReady(fd, POLLOUT);
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

namespace {

// The terminal as the wait found it and as the wait sets it, for the handlers, and
// whether the terminal is in the wait's mode now: only then is there something to
// put back, so that a job in the background never writes over the shell's settings.
int terminal = -1;
termios saved{};
termios raw{};
volatile sig_atomic_t holding = 0;

// The signals the wait handles, and what the program was given: the signal mask,
// and each signal's disposition. The handled signals that were not ignored are
// caught.
sigset_t handled;
sigset_t givenMask;
struct sigaction given[NSIG];
sigset_t caught;

// Every catchable signal whose default ends the process, but the real-time ones,
// which are added from SIGRTMIN to SIGRTMAX. Where one of them is ignored by
// default, as SIGIO on some systems, its handler finds the process still alive and
// goes on with the wait.
constexpr int EndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// The stop signals that can be caught; SIGSTOP cannot.
constexpr int StopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void CollectHandled()
{
    sigemptyset(&handled);
    for (int signalNumber : EndingSignals)
        sigaddset(&handled, signalNumber);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        sigaddset(&handled, signalNumber);
#endif
    for (int signalNumber : StopSignals)
        sigaddset(&handled, signalNumber);
    sigaddset(&handled, SIGCONT);
}

// True when the wait may set the terminal: the process is in its foreground, or it is
// not the terminal that controls the process, where job control does not apply.
// From the background the change would be made behind the shell's back, since
// SIGTTOU is blocked wherever the wait sets the terminal.
bool MayTakeTheTerminal()
{
    const pid_t foreground = tcgetpgrp(terminal);
    return foreground == getpgrp() || (foreground < 0 && errno == ENOTTY);
}

// False when the terminal refused the mode.
bool TakeTheMode()
{
    if (!MayTakeTheTerminal())
        return true;
    if (tcsetattr(terminal, TCSANOW, &raw) != 0)
        return false;
    holding = 1;
    return true;
}

// when is TCSANOW or TCSAFLUSH. False when the settings could not be put back.
bool PutBack(int when)
{
    if (holding == 0)
        return true;
    holding = 0;
    return tcsetattr(terminal, when, &saved) == 0;
}

void PutBackAndTakeTheDefault(int signalNumber);

// Continued after any stop, SIGSTOP's too: the wait takes its mode again, so that one
// key without Enter still ends it; continued in the background, it leaves the
// terminal to the shell, and its read stops it again until it is brought back.
void TakeTheModeAgain(int)
{
    const int savedErrno = errno;
    (void)TakeTheMode();
    errno = savedErrno;
}

// Each handler runs with every handled signal blocked, so that none runs inside
// another, however many come.
void InstallHandlers()
{
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&caught, signalNumber) != 1)
            continue;
        struct sigaction action {};
        action.sa_handler =
            signalNumber == SIGCONT ? TakeTheModeAgain : PutBackAndTakeTheDefault;
        action.sa_mask = handled;
        (void)sigaction(signalNumber, &action, nullptr);
    }
}

// A signal ignored when the program started, as SIGHUP under nohup, stays ignored.
void SaveDispositions()
{
    sigemptyset(&caught);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        if (sigismember(&handled, signalNumber) == 1 &&
            sigaction(signalNumber, nullptr, &given[signalNumber]) == 0 &&
            given[signalNumber].sa_handler != SIG_IGN)
            sigaddset(&caught, signalNumber);
}

void RestoreDispositions()
{
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        if (sigismember(&caught, signalNumber) == 1)
            (void)sigaction(signalNumber, &given[signalNumber], nullptr);
}

// For a signal that ends or stops the process: the settings are put back, and the
// process is left as it was given, its dispositions and signal mask too, while the
// signal does what it would have done without the wait. An ending signal ends the
// process by that very signal, so that whoever sent it sees the true cause; a stop
// stops it, and while it is stopped any signal acts as it would on the program
// without the wait. Continued, the wait takes up where it was.
void PutBackAndTakeTheDefault(int signalNumber)
{
    const int savedErrno = errno;
    // Not TCSAFLUSH, which waits until the output has been sent: a process ending by
    // a signal must not hang on a terminal that nobody reads.
    (void)PutBack(TCSANOW);
    RestoreDispositions();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    (void)sigaction(signalNumber, &byDefault, nullptr);
    (void)kill(getpid(), signalNumber); // held until the mask below lets it through
    (void)sigprocmask(SIG_SETMASK, &givenMask, nullptr);

    // Continued after the stop, or the signal did nothing, as SIGTSTP in a process
    // group that no shell looks after.
    (void)sigprocmask(SIG_BLOCK, &handled, nullptr);
    InstallHandlers();
    (void)TakeTheMode();
    errno = savedErrno;
}

// The handlers are set with every handled signal blocked, and the settings put back
// with them blocked too, so no handler runs in between: once the wait has ended, the
// settings and the dispositions are as given, whatever came meanwhile.
void BeginHandling()
{
    CollectHandled();
    (void)sigprocmask(SIG_BLOCK, &handled, &givenMask);
    SaveDispositions();
    InstallHandlers();
}

void EndHandling()
{
    RestoreDispositions();
    (void)sigprocmask(SIG_SETMASK, &givenMask, nullptr);
}

enum class KeyRead {
    Done,       // a key was read and the settings are as they were
    NotSetUp,   // the terminal could not be set up; nothing was read
    NotPutBack, // a key was read, but the settings could not be put back
};

// Reads one byte from the terminal as it is typed: no Enter needed, no echo, and
// Ctrl-C, Ctrl-S or Ctrl-V count as a key like any other. What the key sent beyond
// its first byte (an arrow key sends three) is dropped when the settings are put
// back, rather than left for the shell.
KeyRead ReadKeyFromTerminal(int fd)
{
    if (tcgetattr(fd, &saved) != 0)
        return KeyRead::NotSetUp;
    terminal = fd;
    raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    BeginHandling();
    // Started in the background, the wait leaves the terminal alone; its read stops
    // it until it is brought to the foreground, where it takes its mode.
    holding = 0;
    if (!TakeTheMode()) {
        EndHandling();
        return KeyRead::NotSetUp;
    }
    (void)sigprocmask(SIG_SETMASK, &givenMask, nullptr);
    char key = 0;
    (void)ReadDescriptor(fd, &key, 1);
    (void)sigprocmask(SIG_BLOCK, &handled, nullptr);
    const bool putBack = PutBack(TCSAFLUSH);
    EndHandling();
    return putBack ? KeyRead::Done : KeyRead::NotPutBack;
}

} // namespace

// There is no PAUSE to hand a command to here, and passing the word to a shell would
// run whatever program of that name comes first on PATH, so the wait is our own.
bool WaitForKey(InputBuffer& in, OutputBuffer& out)
{
    Append(out, "Press any key to continue . . . ");
    if (!Flush(out))
        return false;
    // On a terminal the key is a fresh key press, not the line break still held
    // from the last reply; anywhere else it is the next byte of the input.
    KeyRead key = KeyRead::NotSetUp;
    if (isatty(in.fd) != 0)
        key = ReadKeyFromTerminal(in.fd);
    if (key == KeyRead::NotSetUp) {
        PeekByte(in);
        TakeByte(in);
    }
    Append(out, "\n");
    return Flush(out) && key != KeyRead::NotPutBack;
}
