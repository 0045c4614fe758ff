// The console's two buffers over temporary files, for the tests of what reads and
// writes them: the input file holds a given text, and what the output buffer wrote
// can be read back. The files are binary unless asked for text mode, which only
// Windows knows: the C runtime then turns "\r\n" into "\n" on the way in and "\n"
// into "\r\n" on the way out, as it does for the program's own console.
#ifndef ZGJIDHE_TESTS_SUPPORT_CONSOLE_FILES_H
#define ZGJIDHE_TESTS_SUPPORT_CONSOLE_FILES_H

#include "platform/console_buffer.h"

#include <string>

struct ConsoleFiles {
    explicit ConsoleFiles(const std::string& input, bool textMode = false);
    ~ConsoleFiles();
    ConsoleFiles(const ConsoleFiles&) = delete;
    ConsoleFiles& operator=(const ConsoleFiles&) = delete;

    // All the bytes that reached the output file, without flushing the output buffer.
    std::string Written() const;

    // What the input buffer holds and the file has not yet given it, as bytes.
    std::string Unread() const;

    // Puts text at the end of the input file, where the next read of it finds it.
    void MoreInput(const std::string& text);

    InputBuffer in;
    OutputBuffer out;
};

// A descriptor that every write fails on, and one that every read fails on; each is
// closed with CloseDescriptor.
int UnwritableDescriptor();
int UnreadableDescriptor();
void CloseDescriptor(int fd);

#endif
