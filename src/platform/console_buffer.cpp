#include "platform/console_buffer.h"

#include "platform/console.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

int PeekByte(InputBuffer& in)
{
    if (in.next == in.end && !in.ended) {
        const std::size_t got = ReadDescriptor(in.fd, in.bytes, sizeof in.bytes);
        in.next = 0;
        in.end = got;
        in.ended = got == 0;
    }
    if (in.next == in.end)
        return NoInputLeft;
    return static_cast<unsigned char>(in.bytes[in.next]);
}

void TakeByte(InputBuffer& in)
{
    if (in.next < in.end)
        in.next += 1;
}

namespace {

void Write(OutputBuffer& out, const char* bytes, std::size_t size)
{
    if (!out.failed && !WriteDescriptor(out.fd, bytes, size))
        out.failed = true;
}

void AppendBytes(OutputBuffer& out, const char* bytes, std::size_t size)
{
    if (size > sizeof out.bytes - out.length) {
        Write(out, out.bytes, out.length);
        out.length = 0;
    }
    if (size > sizeof out.bytes) {
        Write(out, bytes, size);
        return;
    }
    std::memcpy(out.bytes + out.length, bytes, size);
    out.length += size;
}

} // namespace

void Append(OutputBuffer& out, const char* text)
{
    AppendBytes(out, text, std::strlen(text));
}

void AppendNumber(OutputBuffer& out, std::int32_t number)
{
    // Written from the last digit backwards; eleven places hold "-2147483648".
    char digits[11];
    std::size_t first = sizeof digits;
    std::uint32_t magnitude = number < 0 ? 0u - static_cast<std::uint32_t>(number)
                                         : static_cast<std::uint32_t>(number);
    do {
        digits[--first] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        digits[--first] = '-';
    AppendBytes(out, digits + first, sizeof digits - first);
}

bool Flush(OutputBuffer& out)
{
    if (out.length > 0)
        Write(out, out.bytes, out.length);
    out.length = 0;
    return !out.failed;
}
