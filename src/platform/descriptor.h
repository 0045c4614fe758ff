// The raw reads and writes of the console's descriptors, the lowest layer: the
// buffers of console_buffer.h sit on it, and one file per platform implements it.
#ifndef ZGJIDHE_PLATFORM_DESCRIPTOR_H
#define ZGJIDHE_PLATFORM_DESCRIPTOR_H

#include <cstddef>

constexpr int StandardInput = 0;
constexpr int StandardOutput = 1;
constexpr int StandardError = 2;

// Reads at most size bytes of fd into bytes and returns how many came: 0 when input
// has ended or cannot be read.
std::size_t ReadDescriptor(int fd, char* bytes, std::size_t size);

// Writes all size bytes to fd; false when they could not all be written, with errno
// set by the write that failed.
bool WriteDescriptor(int fd, const char* bytes, std::size_t size);

// The system's words for an errno, for a diagnostic; "" where there are none to show.
const char* ReasonFor(int error);

#endif
