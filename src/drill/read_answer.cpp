#include "drill/read_answer.h"

#include "platform/console_buffer.h"

#include <cstdint>

namespace {

bool IsWhiteSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Takes the byte shown and shows the one after it.
int Advance(InputBuffer& in)
{
    TakeByte(in);
    return PeekByte(in);
}

} // namespace

Reply ReadAnswer(InputBuffer& in)
{
    int c = PeekByte(in);
    while (IsWhiteSpace(c))
        c = Advance(in);
    if (c == NoInputLeft)
        return {ReplyKind::EndOfInput, 0};

    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = Advance(in);
    if (!IsDigit(c)) {
        // Drop the whole word, so that "abc" costs one reply, not three.
        while (c != NoInputLeft && !IsWhiteSpace(c))
            c = Advance(in);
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
        c = Advance(in);
    }
    if (tooLarge)
        return {ReplyKind::OutOfRange, 0};
    if (negative)
        return {ReplyKind::Number,
                static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))};
    return {ReplyKind::Number, static_cast<std::int32_t>(magnitude)};
}

ContinueReply ReadContinueReply(InputBuffer& in)
{
    const Reply reply = ReadAnswer(in);
    if (reply.kind == ReplyKind::EndOfInput)
        return ContinueReply::EndOfInput;
    if (reply.kind == ReplyKind::Number && reply.value == 0)
        return ContinueReply::GoOn;
    return ContinueReply::Stop;
}
