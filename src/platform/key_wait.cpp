#include "platform/key_wait.h"

#include "platform/console_buffer.h"

// The text of the Windows command interpreter's PAUSE, so that the drill ends alike
// everywhere.
bool PromptForKey(OutputBuffer& out)
{
    Append(out, "Press any key to continue . . . ");
    return Flush(out);
}
