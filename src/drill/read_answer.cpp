#include "drill/read_answer.h"

#include <cstdint>
#include <istream>
#include <streambuf>

namespace {

constexpr int EndOfFile = std::char_traits<char>::eof();

bool IsWhiteSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

} // namespace

Reply ReadAnswer(std::istream& in)
{
    // Once input has ended, or the stream has failed, there is nothing more to read.
    std::streambuf* input = in.good() ? in.rdbuf() : nullptr;
    if (input == nullptr) {
        in.setstate(std::ios::failbit);
        return {ReplyKind::EndOfInput, 0};
    }

    int c = input->sgetc();
    while (IsWhiteSpace(c))
        c = input->snextc();
    if (c == EndOfFile) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return {ReplyKind::EndOfInput, 0};
    }

    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = input->snextc();
    if (!IsDigit(c)) {
        // Drop the whole word, so that "abc" costs one reply, not three.
        while (c != EndOfFile && !IsWhiteSpace(c))
            c = input->snextc();
        if (c == EndOfFile)
            in.setstate(std::ios::eofbit);
        return {ReplyKind::Unreadable, 0};
    }

    // The magnitude stops growing once it is past every 32-bit value, so that any
    // number of digits is read in constant space with no overflow.
    const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
    std::uint32_t magnitude = 0;
    bool tooLarge = false;
    while (IsDigit(c)) {
        const auto digit = static_cast<std::uint32_t>(c - '0');
        if (!tooLarge && magnitude > (limit - digit) / 10)
            tooLarge = true;
        if (!tooLarge)
            magnitude = magnitude * 10 + digit;
        c = input->snextc();
    }
    if (c == EndOfFile)
        in.setstate(std::ios::eofbit);
    if (tooLarge)
        return {ReplyKind::OutOfRange, 0};
    if (negative)
        return {ReplyKind::Number,
                static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))};
    return {ReplyKind::Number, static_cast<std::int32_t>(magnitude)};
}

bool ReadContinueReply(std::istream& in)
{
    const Reply reply = ReadAnswer(in);
    return !(reply.kind == ReplyKind::Number && reply.value == 0);
}
