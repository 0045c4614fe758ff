// The console in a web page. Standard input and output are the page's console
// (web/page.js), which gives each run of the program three hooks: takeInput,
// showOutput and awaitKey. A read waits for what the learner types without holding
// up the page: Asyncify suspends the program until the page's promise settles.
#include "dialogue.h"
#include "platform/console_buffer.h"
#include "platform/descriptor.h"
#include "platform/key_wait.h"

#include <cstddef>

#include <emscripten.h>

// Waits until the learner has sent something and copies at most size bytes of it to
// bytes; the page keeps the rest for the next read. No bytes at the end of input.
EM_ASYNC_JS(std::size_t, TakeTypedInput, (char* bytes, std::size_t size), {
    const chunk = await Module["takeInput"](size);
    HEAPU8.set(chunk, bytes);
    return chunk.length;
});

// The page turns the bytes into text at once, so it may be handed a view of memory.
EM_JS(void, ShowOutput, (const char* bytes, std::size_t size),
      { Module["showOutput"](HEAPU8.subarray(bytes, bytes + size)); });

EM_ASYNC_JS(void, AwaitKey, (), { await Module["awaitKey"](); });

std::size_t ReadDescriptor(int fd, char* bytes, std::size_t size)
{
    return fd == StandardInput && size > 0 ? TakeTypedInput(bytes, size) : 0;
}

bool WriteDescriptor(int fd, const char* bytes, std::size_t size)
{
    if (fd != StandardOutput)
        return false;
    ShowOutput(bytes, size);
    return true;
}

// The page has no standard error to show a diagnostic on, so the C library's table
// of reasons stays out of it.
const char* ReasonFor(int)
{
    return "";
}

// As on a POSIX terminal: the key is a fresh key press, taken as it is pressed, and
// not the line break still held in the input buffer from the last reply.
KeyWaitEnd WaitForKey(InputBuffer& /*in*/, OutputBuffer& out, int& /*reason*/)
{
    if (!PromptForKey(out))
        return KeyWaitEnd::OutputFailed;
    AwaitKey();
    Append(out, DIALOGUE_KEY_END);
    return Flush(out) ? KeyWaitEnd::Done : KeyWaitEnd::OutputFailed;
}
