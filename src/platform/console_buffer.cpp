/*
 * Does the buffers' slower work: refilling input, making room for output and turning numbers into
 * digits. Output reaches the descriptor through Write alone, which keeps the first failure and
 * drops what follows. WriteHeld empties the buffer even then, so appending still finds room.
 */
#include "platform/console_buffer.h"

#include "platform/descriptor.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

int Refill(InputBuffer& in)
{
    if (in.ended)
        return NoInputLeft;
    in.next = 0;
    in.end = ReadDescriptor(in.fd, in.bytes, sizeof in.bytes);
    // next and end are now both 0, so each later PeekByte comes back here and stops at the check
    // above.
    in.ended = in.end == 0;
    return in.ended ? NoInputLeft : static_cast<unsigned char>(in.bytes[0]);
}

namespace {

void Write(OutputBuffer& out, const char* bytes, std::size_t size)
{
    if (out.failed)
        return;
    // A write that takes nothing may leave errno alone; clearing it keeps an older reason out of
    // failure.
    errno = 0;
    if (!WriteDescriptor(out.fd, bytes, size)) {
        out.failed = true;
        out.failure = errno;
    }
}

// Writes what the buffer holds, if anything, and empties it.
void WriteHeld(OutputBuffer& out)
{
    if (out.length > 0)
        Write(out, out.bytes, out.length);
    out.length = 0;
}

} // namespace

void AppendLarge(OutputBuffer& out, const char* bytes, std::size_t size)
{
    WriteHeld(out);
    if (size > sizeof out.bytes) {
        Write(out, bytes, size);
        return;
    }
    std::memcpy(out.bytes, bytes, size);
    out.length = size;
}

void AppendNumber(OutputBuffer& out, std::int32_t number)
{
    // Eleven places hold the longest, "-2147483648".
    if (sizeof out.bytes - out.length < 11)
        WriteHeld(out);
    char digits[10]; // the last digit first
    int count = 0;
    // Negated as unsigned, -2147483648 gives 2147483648 without overflow, and its ten digits just
    // fill the array.
    std::uint32_t magnitude = number < 0 ? 0u - static_cast<std::uint32_t>(number)
                                         : static_cast<std::uint32_t>(number);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        out.bytes[out.length++] = '-';
    while (count > 0)
        out.bytes[out.length++] = digits[--count];
}

bool Flush(OutputBuffer& out)
{
    WriteHeld(out);
    return !out.failed;
}
