// The wait for one key press after the farewell, which differs from one platform to
// the next. It sits above the buffers: it writes its own text through the output
// buffer, and on some platforms takes the key from the input buffer. One file per
// platform implements it: key_wait_posix.cpp, console_windows.cpp beside the
// Windows descriptor reads and writes, and console_web.cpp beside the page's.
#ifndef ZGJIDHE_PLATFORM_KEY_WAIT_H
#define ZGJIDHE_PLATFORM_KEY_WAIT_H

#include "platform/console_buffer.h"

enum class KeyWaitEnd {
    Done,         // a key was taken, or input had ended, and the console is as it was
    OutputFailed, // the wait's own text could not be written: out.failure says why
    NotRestored,  // the terminal's settings could not be put back: reason says why
};

// Waits for one key press; called once the farewell has been flushed. in is where
// the replies came from, for a platform that takes the key from there. reason gets
// errno of the failure to put the terminal's settings back, when there was one.
KeyWaitEnd WaitForKey(InputBuffer& in, OutputBuffer& out, int& reason);

// Writes and flushes the prompt of a wait that has none from the system, as the
// command interpreter's PAUSE has on Windows. False when it could not be written.
bool PromptForKey(OutputBuffer& out);

#endif
