// The wait for one key after the farewell, on POSIX systems.
//
// On a terminal the wait reads one byte in a mode of its own: no line editing, no
// echo, no signals from the keyboard and no flow control, so that any key ends it
// without Enter, Ctrl-C and Ctrl-S among them. The key is one pressed after the
// prompt: what was typed ahead is dropped when the wait first takes the terminal, in
// its foreground. The terminal is the learner's shell's too, so whenever the program
// leaves the wait, or stops in it, the settings must be as the wait found them then.
// Signals make that hard, since one may come at any moment and its handler then runs
// in the middle of whatever the wait was doing. One rule makes it hold: the settings
// and the signal dispositions change only while every signal the wait handles is
// blocked, in the wait and in its handlers alike. So no handler runs inside another,
// however many signals come, and none runs between putting the settings back and
// restoring the dispositions.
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
// with that mode on. Nor can the real-time signals the C library keeps for itself
// (32 and 33 with glibc), which end the program as SIGKILL does: its sigaction
// refuses them and its sigprocmask never blocks them, so a handler of ours would
// take system calls of our own and a return path for each machine, and still run
// in the middle of the wait's changes, against the one rule above.

#include "platform/key_wait.h"

#include "dialogue.h"
#include "platform/console_buffer.h"
#include "platform/descriptor.h"

#include <cerrno>
#include <csignal>

#include <termios.h>
#include <unistd.h>

namespace {

// What the wait and its handlers share; one for the process, since a handler reaches
// nothing else.
// - terminal is the descriptor the key is read from.
// - taken is 1 once the wait has first taken the terminal, in its foreground: saved
//   then holds the settings as the wait found them there, and raw the wait's mode,
//   made from saved. Settings read from the background would be the shell's own, as
//   its line editor sets them, not those it gives the program when it brings it
//   back.
// - holding is 1 exactly while the terminal is in the wait's mode because the wait
//   set it: only then is there something to put back.
// - handled is every signal the wait handles. givenMask is the signal mask the
//   program was given, and given[n] the disposition of each handled signal n; caught
//   holds the handled signals that were not ignored, which the wait catches.
// - Every change of the settings, of holding and of the dispositions is made with
//   every handled signal blocked.
struct KeyWait {
    int terminal = -1;
    volatile sig_atomic_t taken = 0;
    termios saved{};
    termios raw{};
    volatile sig_atomic_t holding = 0;
    sigset_t handled{};
    sigset_t givenMask{};
    sigset_t caught{};
    struct sigaction given[NSIG] {};
};

KeyWait keyWait;

// Every catchable signal whose default ends the process, but the real-time ones,
// which are added from SIGRTMIN to SIGRTMAX: SIGRTMIN is the first above those the
// C library keeps. Where one of them is ignored by default, as SIGIO on some
// systems, its handler finds the process still alive and goes on with the wait.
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
    sigemptyset(&keyWait.handled);
    for (int signalNumber : EndingSignals)
        sigaddset(&keyWait.handled, signalNumber);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        sigaddset(&keyWait.handled, signalNumber);
#endif
    for (int signalNumber : StopSignals)
        sigaddset(&keyWait.handled, signalNumber);
    sigaddset(&keyWait.handled, SIGCONT);
}

// True when the wait may set the terminal: the process is in its foreground, or it is
// not the terminal that controls the process, where job control does not apply.
// From the background the change would be made behind the shell's back.
bool MayTakeTheTerminal()
{
    const pid_t foreground = tcgetpgrp(keyWait.terminal);
    return foreground == getpgrp() || (foreground < 0 && errno == ENOTTY);
}

// Takes the settings to put back, and makes the wait's mode of them: no line editing,
// no echo, no signals from the keyboard, no flow control, and a read returns each
// byte as it comes. False when the terminal's settings could not be read.
bool TakeTheSettings()
{
    if (tcgetattr(keyWait.terminal, &keyWait.saved) != 0)
        return false;
    keyWait.raw = keyWait.saved;
    keyWait.raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    keyWait.raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
    keyWait.raw.c_cc[VMIN] = 1;
    keyWait.raw.c_cc[VTIME] = 0;
    keyWait.taken = 1;
    return true;
}

// False when the terminal refused the mode.
bool TakeTheMode()
{
    if (!MayTakeTheTerminal())
        return true;
    if (keyWait.taken == 0) {
        if (!TakeTheSettings())
            return false;
        // Only what was typed before the wait began is no answer to its prompt, as
        // a second Enter after the last reply: a key typed while the program was
        // stopped in the wait still counts once it takes its mode again.
        (void)tcflush(keyWait.terminal, TCIFLUSH);
    }
    if (tcsetattr(keyWait.terminal, TCSANOW, &keyWait.raw) != 0)
        return false;
    keyWait.holding = 1;
    return true;
}

// when is TCSANOW or TCSAFLUSH. False when the settings could not be put back.
bool PutBack(int when)
{
    if (keyWait.holding == 0)
        return true;
    keyWait.holding = 0;
    return tcsetattr(keyWait.terminal, when, &keyWait.saved) == 0;
}

void PutBackAndTakeTheDefault(int signalNumber);

// SIGCONT's handler, after any stop, SIGSTOP's too.
void TakeTheModeAgain(int)
{
    const int savedErrno = errno;
    (void)TakeTheMode();
    errno = savedErrno;
}

void InstallHandlers()
{
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&keyWait.caught, signalNumber) != 1)
            continue;
        struct sigaction action {};
        action.sa_handler =
            signalNumber == SIGCONT ? TakeTheModeAgain : PutBackAndTakeTheDefault;
        action.sa_mask = keyWait.handled;
        (void)sigaction(signalNumber, &action, nullptr);
    }
}

void SaveDispositions()
{
    sigemptyset(&keyWait.caught);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        if (sigismember(&keyWait.handled, signalNumber) == 1 &&
            sigaction(signalNumber, nullptr, &keyWait.given[signalNumber]) == 0 &&
            keyWait.given[signalNumber].sa_handler != SIG_IGN)
            sigaddset(&keyWait.caught, signalNumber);
}

void RestoreDispositions()
{
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        if (sigismember(&keyWait.caught, signalNumber) == 1)
            (void)sigaction(signalNumber, &keyWait.given[signalNumber], nullptr);
}

// The handler of every caught signal that ends or stops the process.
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
    (void)sigprocmask(SIG_SETMASK, &keyWait.givenMask, nullptr);

    // Continued after the stop, or the signal did nothing, as SIGTSTP in a process
    // group that no shell looks after.
    (void)sigprocmask(SIG_BLOCK, &keyWait.handled, nullptr);
    InstallHandlers();
    (void)TakeTheMode();
    errno = savedErrno;
}

void BeginHandling()
{
    CollectHandled();
    (void)sigprocmask(SIG_BLOCK, &keyWait.handled, &keyWait.givenMask);
    SaveDispositions();
    InstallHandlers();
}

void EndHandling()
{
    RestoreDispositions();
    (void)sigprocmask(SIG_SETMASK, &keyWait.givenMask, nullptr);
}

enum class KeyRead {
    Done,       // a key was read and the settings are as they were
    NotSetUp,   // the terminal could not be set up; nothing was read
    NotPutBack, // a key was read, but the settings could not be put back
};

// Reads one byte from the terminal as it is typed: no Enter needed, no echo, and
// Ctrl-C, Ctrl-S or Ctrl-V count as a key like any other. What the key sent beyond
// its first byte (an arrow key sends three) is dropped when the settings are put
// back, rather than left for the shell. reason gets errno when they could not be.
KeyRead ReadKeyFromTerminal(int fd, int& reason)
{
    keyWait.terminal = fd;
    keyWait.taken = 0;
    keyWait.holding = 0;
    BeginHandling();
    // Started in the background, the wait leaves the terminal alone; its read stops
    // it until it is brought to the foreground, where it takes its mode.
    if (!TakeTheMode()) {
        EndHandling();
        return KeyRead::NotSetUp;
    }
    (void)sigprocmask(SIG_SETMASK, &keyWait.givenMask, nullptr);
    char key = 0;
    (void)ReadDescriptor(fd, &key, 1);
    (void)sigprocmask(SIG_BLOCK, &keyWait.handled, nullptr);
    const bool putBack = PutBack(TCSAFLUSH);
    reason = errno;
    EndHandling();
    return putBack ? KeyRead::Done : KeyRead::NotPutBack;
}

} // namespace

// There is no PAUSE to hand a command to here, and passing the word to a shell would
// run whatever program of that name comes first on PATH, so the wait is our own.
KeyWaitEnd WaitForKey(InputBuffer& in, OutputBuffer& out, int& reason)
{
    if (!PromptForKey(out))
        return KeyWaitEnd::OutputFailed;
    // On a terminal the key is a fresh key press, not the line break still held
    // from the last reply; anywhere else it is the next byte of the input.
    KeyRead key = KeyRead::NotSetUp;
    if (isatty(in.fd) != 0)
        key = ReadKeyFromTerminal(in.fd, reason);
    if (key == KeyRead::NotSetUp) {
        PeekByte(in);
        TakeByte(in);
    }
    // The line end is owed even to a terminal whose settings could not be put back.
    Append(out, DIALOGUE_KEY_END);
    const bool written = Flush(out);
    if (key == KeyRead::NotPutBack)
        return KeyWaitEnd::NotRestored;
    return written ? KeyWaitEnd::Done : KeyWaitEnd::OutputFailed;
}
