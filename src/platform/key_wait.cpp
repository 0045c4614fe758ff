#include "platform/key_wait.h"

#include "dialogue.h"
#include "platform/console_buffer.h"

// The words of the Windows command interpreter's PAUSE, so that the drill ends alike
// everywhere.
bool PromptForKey(OutputBuffer& out)
{
    Append(out, DIALOGUE_KEY_PROMPT);
    return Flush(out);
}
