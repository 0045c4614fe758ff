// What differs from one platform to the next: the raw reads and writes of the
// console's descriptors, and the wait for one key press after the farewell. One
// file per platform implements it.
#ifndef ZGJIDHE_PLATFORM_CONSOLE_H
#define ZGJIDHE_PLATFORM_CONSOLE_H

#include "platform/console_buffer.h"

#include <cstddef>

constexpr int StandardInput = 0;
constexpr int StandardOutput = 1;

// Reads at most size bytes of fd into bytes and returns how many came: 0 when input
// has ended or cannot be read.
std::size_t ReadDescriptor(int fd, char* bytes, std::size_t size);

// Writes all size bytes to fd; false when they could not all be written.
bool WriteDescriptor(int fd, const char* bytes, std::size_t size);

// Waits for one key press; called once the farewell has been flushed. in is where
// the replies came from, for a platform that takes the key from there. False when
// the wait's own text could not be written or the console could not be put back as
// it was.
bool WaitForKey(InputBuffer& in, OutputBuffer& out);

#endif
