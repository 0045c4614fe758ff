#include "platform/console.h"

#include <cerrno>
#include <cstddef>
#include <istream>
#include <ostream>

#include <termios.h>
#include <unistd.h>

std::size_t ReadStandardInput(char* bytes, std::size_t size)
{
    ssize_t got;
    while ((got = read(STDIN_FILENO, bytes, size)) < 0 && errno == EINTR) {
    }
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool WriteStandardOutput(const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t wrote = write(STDOUT_FILENO, bytes, size);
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
// Ctrl-C, Ctrl-S or Ctrl-V count as a key like any other. The terminal's settings are
// put back on every way out, and what the key sent beyond its first byte (an arrow
// key sends three) is dropped rather than left for the shell.
bool ReadKeyFromTerminal()
{
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return false;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0)
        return false;

    char key = 0;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    return true;
}

} // namespace

// There is no PAUSE to hand a command to here, and passing the word to a shell would
// run whatever program of that name comes first on PATH, so the wait is our own.
bool WaitForKey(std::istream& in, std::ostream& out)
{
    if (!(out << "Press any key to continue . . . ").flush())
        return false;
    // On a terminal the key is a fresh key press, not the line break still buffered
    // from the last reply; anywhere else it is the next character of the input.
    if (!isatty(STDIN_FILENO) || !ReadKeyFromTerminal())
        in.get();
    return static_cast<bool>((out << '\n').flush());
}
