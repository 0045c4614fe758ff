// The console as the drill reads and writes it: two plain buffers over file
// descriptors, and free functions on them.
//
// Why the drill has buffers of its own rather than the C++ streams or stdio: the
// program then needs nothing but the C library at run time, so it starts as fast
// as a C program and fits in a small static binary for Windows; a read that fails
// (a closed or unreadable input, a folder given as input) is the end of input, a
// plain value, never an exception or a hidden stream bit; and every prompt is handed
// to the system whole when it is flushed, and is all written before the program
// waits for its reply, so it is on screen then. A terminal or pipe takes it in one
// write, unless it is non-blocking and full: then it takes what fits, and the rest
// follows as it makes room.
//
// An input buffer:
// - holds the bytes read but not yet taken in bytes[next, end); next <= end;
// - reads only when it holds nothing, and asks each read for at most
//   sizeof bytes (4 KiB), which every console takes, old Windows consoles too;
// - once a read has brought nothing (the end of input, or a failure), is ended
//   for good: it never reads again and shows NoInputLeft from then on.
//
// An output buffer:
// - holds the bytes appended since the last flush in bytes[0, length);
// - takes text of any size: when text does not fit, what is held goes out first,
//   and text larger than the whole buffer is written straight through;
// - once a write has failed, is failed for good: it drops what it is given, every
//   later Flush reports the failure, and failure keeps the system's reason for it.
//
// Both are low-level: they know descriptors and bytes, nothing of the drill.
#ifndef ZGJIDHE_PLATFORM_CONSOLE_BUFFER_H
#define ZGJIDHE_PLATFORM_CONSOLE_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

struct InputBuffer {
    int fd;
    std::size_t next = 0;
    std::size_t end = 0;
    bool ended = false;
    char bytes[4096]{};
};

struct OutputBuffer {
    int fd;
    std::size_t length = 0;
    bool failed = false;
    int failure = 0; // errno of the write that failed; 0 when the system gave none
    char bytes[4096]{};
};

// What PeekByte shows once the input has ended.
constexpr int NoInputLeft = -1;

// The common cases below are inline, so that the drill's reading of a reply and its
// copying of constant texts compile to a few instructions each; only a refill and
// text that does not fit take a call.

// Reads more into an input buffer that holds nothing; what PeekByte then shows.
int Refill(InputBuffer& in);

// Appends text that does not fit in the room left.
void AppendLarge(OutputBuffer& out, const char* bytes, std::size_t size);

// ---- Reading ----

// The next byte, 0 to 255, without taking it; reads more when nothing is held.
// NoInputLeft once input has ended or cannot be read.
inline int PeekByte(InputBuffer& in)
{
    if (in.next == in.end)
        return Refill(in);
    return static_cast<unsigned char>(in.bytes[in.next]);
}

// Takes the byte PeekByte showed. Does nothing once input has ended.
inline void TakeByte(InputBuffer& in)
{
    if (in.next < in.end)
        in.next += 1;
}

// ---- Writing ----

// Appends size bytes.
inline void AppendBytes(OutputBuffer& out, const char* bytes, std::size_t size)
{
    if (size > sizeof out.bytes - out.length) {
        AppendLarge(out, bytes, size);
        return;
    }
    std::memcpy(out.bytes + out.length, bytes, size);
    out.length += size;
}

// Appends the text, a string ended by a zero byte.
inline void Append(OutputBuffer& out, const char* text)
{
    AppendBytes(out, text, std::strlen(text));
}

// Appends the number in plain decimal, with a leading "-" when negative.
void AppendNumber(OutputBuffer& out, std::int32_t number);

// Writes all that is held, and returns once it is all written. False when that
// failed, or any write before it.
bool Flush(OutputBuffer& out);

#endif
