// libFuzzer target for the reader of replies. Any bytes at all are read reply by
// reply until the end of input, from a file that gives the buffer as much as it asks
// for, and again from a socket that gives it one byte per read, and every reply must
// be the one a slow, plain reading of the same bytes gives: same kind, same value,
// ending at the same byte, never reading past it.

#include "drill/read_answer.h"
#include "platform/console_buffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Expected {
    ReplyKind kind;
    std::int64_t value;
    std::size_t end; // the byte after the reply
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The reply that starts at byte at, read the slow way: digits gathered into a string
// and compared by length.
Expected ReadSlowly(const std::string& bytes, std::size_t at)
{
    std::size_t p = at;
    while (p < bytes.size() && IsSpace(bytes[p]))
        ++p;
    if (p == bytes.size())
        return {ReplyKind::EndOfInput, 0, p};
    const bool negative = bytes[p] == '-';
    if (bytes[p] == '-' || bytes[p] == '+')
        ++p;
    if (p == bytes.size() || !IsDigit(bytes[p])) {
        while (p < bytes.size() && !IsSpace(bytes[p]))
            ++p;
        return {ReplyKind::Unreadable, 0, p};
    }
    std::string digits;
    while (p < bytes.size() && IsDigit(bytes[p]))
        digits += bytes[p++];
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.size() > 10)
        return {ReplyKind::OutOfRange, 0, p};
    const std::int64_t magnitude = digits.empty() ? 0 : std::stoll(digits);
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return {ReplyKind::OutOfRange, 0, p};
    return {ReplyKind::Number, value, p};
}

void Check(bool holds, const char* what, std::size_t at)
{
    if (!holds) {
        std::fprintf(stderr, "reply at byte %zu: %s\n", at, what);
        std::abort();
    }
}

// The bytes taken from in so far: all that its descriptor gave, less what it holds.
std::size_t Taken(const InputBuffer& in, std::size_t given)
{
    return given - (in.end - in.next);
}

// Reads every reply of the input from in; given tells how many bytes its descriptor
// has handed out.
template <typename Given>
void ReadAll(const std::string& bytes, InputBuffer& in, Given given)
{
    std::size_t at = 0;
    for (std::size_t replies = 0; replies <= bytes.size(); ++replies) {
        const Reply got = ReadAnswer(in);
        const Expected expected = ReadSlowly(bytes, at);
        Check(got.kind == expected.kind, "kind differs", at);
        Check(got.value == expected.value, "value differs", at);
        Check(Taken(in, given()) == expected.end, "ended at another byte", at);
        if (got.kind == ReplyKind::EndOfInput) {
            Check(ReadAnswer(in).kind == ReplyKind::EndOfInput, "read past the end", at);
            return;
        }
        Check(expected.end > at, "took nothing", at);
        at = expected.end;
    }
    Check(false, "more replies than bytes", at);
}

void ReadFromFile(const std::string& bytes)
{
    const int fd = memfd_create("replies", MFD_CLOEXEC);
    Check(fd >= 0 &&
              write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "no file for the input", 0);
    lseek(fd, 0, SEEK_SET);
    InputBuffer in{fd};
    ReadAll(bytes, in, [&] { return static_cast<std::size_t>(lseek(fd, 0, SEEK_CUR)); });
    close(fd);
}

// Each byte is a packet of its own, and a read takes one packet at most, so the
// buffer gets one byte per read, as from a terminal typed into slowly. As many bytes
// are sent as the socket holds; those are the input read.
void ReadOneByteAtATime(const std::string& bytes)
{
    int ends[2];
    Check(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0,
          "no socket for the input", 0);
    const int room = 4 << 20;
    setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    std::size_t sent = 0;
    while (sent < bytes.size() &&
           send(ends[1], &bytes[sent], 1, MSG_DONTWAIT | MSG_NOSIGNAL) == 1)
        ++sent;
    shutdown(ends[1], SHUT_WR);

    InputBuffer in{ends[0]};
    // What is still queued in the socket has not been given to the buffer.
    ReadAll(bytes.substr(0, sent), in, [&] {
        int queued = 0;
        ioctl(ends[0], FIONREAD, &queued);
        return sent - static_cast<std::size_t>(queued);
    });
    close(ends[0]);
    close(ends[1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadFromFile(bytes);
    ReadOneByteAtATime(bytes);
    return 0;
}
