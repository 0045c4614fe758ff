// The reads and writes of the console's descriptors on POSIX systems.
//
// A descriptor may come non-blocking from whoever started the program, as some
// shells, editors and services leave it: a read or write that would block is then a
// wait for the descriptor to be ready, never the end of input or a failed write.

#include "platform/descriptor.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace {

// Waits until fd is ready for events; a signal that comes meanwhile does not end the
// wait.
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

const char* ReasonFor(int error)
{
    return std::strerror(error);
}
