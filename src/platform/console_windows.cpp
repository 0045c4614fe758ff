// The console on Windows: the reads and writes of the console's descriptors through
// the C runtime, and the wait for one key after the farewell, which is the command
// interpreter's PAUSE.
#include "platform/console_buffer.h"
#include "platform/descriptor.h"
#include "platform/key_wait.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <io.h>

// Standard input and output stay in text mode: the C runtime turns "\r\n" into "\n"
// on the way in and "\n" into "\r\n" on the way out.
std::size_t ReadDescriptor(int fd, char* bytes, std::size_t size)
{
    const int got =
        _read(fd, bytes, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool WriteDescriptor(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const unsigned chunk = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
        const int wrote = _write(fd, bytes, chunk);
        if (wrote <= 0)
            return false;
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

const char* ReasonFor(int error)
{
    return std::strerror(error);
}

// The command interpreter's PAUSE shows its own prompt, DIALOGUE_KEY_PROMPT's words
// and line end, and takes one key. What it returns does not matter: without an
// interpreter the program simply ends. It leaves the console as it found it.
KeyWaitEnd WaitForKey(InputBuffer&, OutputBuffer& out, int&)
{
    if (!Flush(out))
        return KeyWaitEnd::OutputFailed;
    std::system("PAUSE");
    return KeyWaitEnd::Done;
}
