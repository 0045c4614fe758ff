// The wait for one key press that keeps the console open after the farewell.
#ifndef ZGJIDHE_PLATFORM_WAIT_FOR_KEY_H
#define ZGJIDHE_PLATFORM_WAIT_FOR_KEY_H

#include <istream>
#include <ostream>

// Waits for one key press and returns when it came. in is the stream the replies
// were read from; it is used where standard input is not a terminal. Returns false
// if our own text for the wait could not be written.
bool WaitForKey(std::istream& in, std::ostream& out);

#endif
