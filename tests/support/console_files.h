// The console's two buffers over temporary files, for the tests of what reads and
// writes them: the input file holds a given text, and what the output buffer wrote
// can be read back.
#ifndef ZGJIDHE_TESTS_SUPPORT_CONSOLE_FILES_H
#define ZGJIDHE_TESTS_SUPPORT_CONSOLE_FILES_H

#include "platform/console_buffer.h"

#include <cstdio>
#include <string>

struct ConsoleFiles {
    explicit ConsoleFiles(const std::string& input);
    ~ConsoleFiles();
    ConsoleFiles(const ConsoleFiles&) = delete;
    ConsoleFiles& operator=(const ConsoleFiles&) = delete;

    // All that reached the output file, without flushing the output buffer.
    std::string Written() const;

    // What the input buffer holds and the file has not yet given it.
    std::string Unread() const;

    std::FILE* inputFile;
    std::FILE* outputFile;
    InputBuffer in;
    OutputBuffer out;
};

#endif
