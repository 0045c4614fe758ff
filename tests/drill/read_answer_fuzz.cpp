// libFuzzer target for the reader of replies. Any bytes at all are read reply by
// reply until the end of input, through a whole buffer and again one byte per refill,
// and every reply must be the one a slow, plain reading of the same bytes gives:
// same kind, same value, ending at the same byte, never reading past it.

#include "drill/read_answer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>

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

// Hands out the input one byte per refill, as a terminal or a slow pipe may.
struct TrickleBuffer : std::streambuf {
    explicit TrickleBuffer(const std::string& bytes) : bytes(bytes)
    {
    }

    int_type underflow() override
    {
        if (next == bytes.size())
            return traits_type::eof();
        current = bytes[next++];
        setg(&current, &current, &current + 1);
        return traits_type::to_int_type(current);
    }

    std::size_t Taken() const
    {
        return next - static_cast<std::size_t>(egptr() - gptr());
    }

    const std::string& bytes;
    std::size_t next = 0;
    char current = 0;
};

void Check(bool holds, const char* what, std::size_t at)
{
    if (!holds) {
        std::fprintf(stderr, "reply at byte %zu: %s\n", at, what);
        std::abort();
    }
}

// Reads every reply of the input from in; taken tells how many bytes are gone.
template <typename Taken>
void ReadAll(const std::string& bytes, std::istream& in, Taken taken)
{
    std::size_t at = 0;
    for (std::size_t replies = 0; replies <= bytes.size(); ++replies) {
        const Reply got = ReadAnswer(in);
        const Expected expected = ReadSlowly(bytes, at);
        Check(got.kind == expected.kind, "kind differs", at);
        Check(got.value == expected.value, "value differs", at);
        Check(taken() == expected.end, "ended at another byte", at);
        if (got.kind == ReplyKind::EndOfInput) {
            Check(in.fail(), "end of input left the stream usable", at);
            Check(ReadAnswer(in).kind == ReplyKind::EndOfInput, "read past the end", at);
            return;
        }
        Check(expected.end > at, "took nothing", at);
        at = expected.end;
    }
    Check(false, "more replies than bytes", at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::istringstream whole(bytes);
    ReadAll(bytes, whole, [&] {
        return static_cast<std::size_t>(
            whole.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in));
    });

    TrickleBuffer trickle(bytes);
    std::istream slow(&trickle);
    ReadAll(bytes, slow, [&] { return trickle.Taken(); });
    return 0;
}
