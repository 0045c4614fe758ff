// The console as the drill uses it: standard input and standard output as plain
// bytes, and the wait for one key press after the farewell. One file per platform.
#ifndef ZGJIDHE_PLATFORM_CONSOLE_H
#define ZGJIDHE_PLATFORM_CONSOLE_H

#include <cstddef>
#include <istream>
#include <ostream>

// Reads at most size bytes of standard input into bytes and returns how many came:
// 0 when input has ended or cannot be read.
std::size_t ReadStandardInput(char* bytes, std::size_t size);

// Writes all size bytes to standard output; false when they could not all be written.
bool WriteStandardOutput(const char* bytes, std::size_t size);

// Waits for one key press and returns when it came. in is the stream the replies
// were read from; it is used where standard input is not a terminal. Returns false
// if our own text for the wait could not be written.
bool WaitForKey(std::istream& in, std::ostream& out);

#endif
