// The console in a web page. Standard input and output are the page's console
// (web/page.js), which gives each run of the program three functions to import:
// takeInput, showOutput and awaitKey. A read waits for what the learner types
// without holding up the page: the build's Asyncify pass lets the page suspend the
// program at takeInput and awaitKey, and resume it once the learner has answered.
#include "dialogue.h"
#include "platform/console_buffer.h"
#include "platform/descriptor.h"
#include "platform/key_wait.h"

#include <cstddef>
#include <cstdint>

#define FROM_PAGE(name) __attribute__((import_module("page"), import_name(name)))

extern "C" {
// Waits until the learner has sent something and copies at most size bytes of it to
// bytes; the page keeps the rest for the next read. No bytes at the end of input.
FROM_PAGE("takeInput") std::size_t TakeTypedInput(char* bytes, std::size_t size);
// The page turns the bytes into text at once, so it may be handed a view of memory.
FROM_PAGE("showOutput") void ShowOutput(const char* bytes, std::size_t size);
// Returns at the next key press.
FROM_PAGE("awaitKey") void AwaitKey();
}

// Where the program's calls are kept while the page has it suspended, as Asyncify
// lays it out: where the next goes, where the room ends, and the room. The page
// asks for it afresh before each suspension.
static std::uintptr_t Suspended[1024];
extern "C" __attribute__((export_name("suspension"))) std::uintptr_t* Suspension()
{
    Suspended[0] = reinterpret_cast<std::uintptr_t>(&Suspended[2]);
    Suspended[1] = reinterpret_cast<std::uintptr_t>(&Suspended[1024]);
    return Suspended;
}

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
