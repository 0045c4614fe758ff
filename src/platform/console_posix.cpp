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

// The terminal as the key wait found it and as the wait sets it, for the signal
// handlers below; set before they are installed.
int terminal = -1;
termios saved{};
termios raw{};

// The signals that end the process by default: the settings are put back first, so
// that the learner's shell is not left without echo, and the process still dies of
// the very signal, so that whoever sent it sees the true cause.
constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void PutBackAndDie(int signalNumber)
{
    tcsetattr(terminal, TCSANOW, &saved);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber); // delivered when the handler returns, now that it is unblocked
}

// Continued, after any stop at all (SIGSTOP too, which cannot be caught): the wait
// takes its mode again, if the process is in the terminal's foreground, so that one
// key without Enter still ends it.
void TakeTheModeAgain(int)
{
    const int savedErrno = errno;
    if (tcgetpgrp(terminal) == getpgrp())
        tcsetattr(terminal, TCSANOW, &raw);
    errno = savedErrno;
}

// A stop (Ctrl-Z from another terminal, or kill -TSTP) leaves the terminal as it
// was while the process is stopped.
void PutBackAndStop(int)
{
    const int savedErrno = errno;
    tcsetattr(terminal, TCSANOW, &saved);
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP); // stops here until continued
    signal(SIGTSTP, PutBackAndStop);
    errno = savedErrno;
    TakeTheModeAgain(SIGCONT);
}

void SetHandlers(void (*ending)(int), void (*stop)(int), void (*go)(int))
{
    for (int signalNumber : EndingSignals)
        signal(signalNumber, ending);
    signal(SIGTSTP, stop);
    signal(SIGCONT, go);
}

enum class KeyRead {
    Done,       // a key was read and the settings are as they were
    NotSetUp,   // the terminal could not be set up; nothing was read
    NotPutBack, // a key was read, but the settings could not be put back
};

// Reads one byte from the terminal as it is typed: no Enter needed, no echo, and
// Ctrl-C, Ctrl-S or Ctrl-V count as a key like any other. What the key sent beyond
// its first byte (an arrow key sends three) is dropped when the settings are put
// back, rather than left for the shell. The settings are put back on every way out,
// by the handlers when a signal comes.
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
    SetHandlers(PutBackAndDie, PutBackAndStop, TakeTheModeAgain);
    if (tcsetattr(fd, TCSANOW, &raw) != 0) {
        SetHandlers(SIG_DFL, SIG_DFL, SIG_DFL);
        return KeyRead::NotSetUp;
    }

    char key = 0;
    ReadDescriptor(fd, &key, 1);
    const bool putBack = tcsetattr(fd, TCSAFLUSH, &saved) == 0;
    SetHandlers(SIG_DFL, SIG_DFL, SIG_DFL);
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
    if (isatty(in.fd))
        key = ReadKeyFromTerminal(in.fd);
    if (key == KeyRead::NotSetUp) {
        PeekByte(in);
        TakeByte(in);
    }
    Append(out, "\n");
    return Flush(out) && key != KeyRead::NotPutBack;
}
