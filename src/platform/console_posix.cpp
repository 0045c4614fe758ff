#include "platform/console.h"

#include <cerrno>
#include <cstddef>

#include <termios.h>
#include <unistd.h>

std::size_t ReadDescriptor(int fd, char* bytes, std::size_t size)
{
    ssize_t got;
    while ((got = read(fd, bytes, size)) < 0 && errno == EINTR) {
    }
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool WriteDescriptor(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t wrote = write(fd, bytes, size);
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

// Reads one byte from the terminal as it is typed: no Enter needed, no echo, and
// Ctrl-C, Ctrl-S or Ctrl-V count as a key like any other. What the key sent beyond
// its first byte (an arrow key sends three) is dropped when the settings are put
// back, rather than left for the shell. False when the terminal could not be set
// up.
bool ReadKeyFromTerminal(int fd)
{
    termios saved{};
    if (tcgetattr(fd, &saved) != 0)
        return false;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &raw) != 0)
        return false;

    char key = 0;
    while (read(fd, &key, 1) < 0 && errno == EINTR) {
    }
    tcsetattr(fd, TCSAFLUSH, &saved);
    return true;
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
    if (!isatty(in.fd) || !ReadKeyFromTerminal(in.fd)) {
        PeekByte(in);
        TakeByte(in);
    }
    Append(out, "\n");
    return Flush(out);
}
