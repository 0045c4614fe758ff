#include "platform/wait_for_key.h"

#include <cstdlib>
#include <istream>
#include <ostream>

// The command interpreter's PAUSE shows its own prompt and takes one key. What it
// returns does not matter: without an interpreter the program simply ends.
bool WaitForKey(std::istream&, std::ostream& out)
{
    if (!out.flush())
        return false;
    std::system("PAUSE");
    return true;
}
