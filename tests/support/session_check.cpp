// Checks the output of a session answered from a file, byte for byte:
//
//     session_check INPUT OUTPUT lf|crlf
//
// INPUT holds the replies the drill was given, OUTPUT what it wrote. With lf the
// wait after the farewell must be our own; with crlf (a Windows console) it is the
// command interpreter's PAUSE, whose text is its own, so it need only come after
// the farewell.

#include "dialogue.h"
#include "transcript.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string Shown(const std::string& text)
{
    std::string shown;
    for (char c : text)
        shown += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n\n")
                             : std::string(1, c);
    return shown;
}

int Fail(const std::string& what, const std::string& expected, const std::string& output)
{
    std::printf("%s\n--- expected ---\n%s\n--- written ---\n%s\n", what.c_str(),
                Shown(expected).c_str(), Shown(output).c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::printf("usage: session_check INPUT OUTPUT lf|crlf\n");
        return 2;
    }
    const std::string input = ReadFile(argv[1]);
    const std::string output = ReadFile(argv[2]);
    const bool windows = std::string(argv[3]) == "crlf";

    const ExpectedOutput expected = RebuildOutput(output, input, windows ? "\r\n" : "\n");
    if (!expected.complete || output.compare(0, expected.text.size(), expected.text) != 0)
        return Fail("the dialogue differs", expected.text, output);
    const std::string rest = output.substr(expected.text.size());
    if (!expected.waits && !rest.empty())
        return Fail("text after the farewell, though input had ended", expected.text,
                    output);
    if (expected.waits && !windows && rest != DIALOGUE_KEY_PROMPT DIALOGUE_KEY_END)
        return Fail("not the wait for a key after the farewell", expected.text, output);
    if (expected.waits && windows && rest.empty())
        return Fail("no PAUSE after the farewell", expected.text, output);
    // A carriage return belongs only before a line feed, and only on Windows.
    for (size_t i = 0; i < output.size(); ++i)
        if (output[i] == '\r' && (!windows || output.compare(i, 2, "\r\n") != 0))
            return Fail("a bare carriage return", expected.text, output);
    std::printf("session as expected: %zu bytes\n", output.size());
    return 0;
}
