// Runs the drill as a child process and talks to it the way a learner would.
#ifndef ZGJIDHE_TESTS_SUPPORT_CHILD_PROCESS_H
#define ZGJIDHE_TESTS_SUPPORT_CHILD_PROCESS_H

#include <string>
#include <vector>

#include <sys/types.h>

struct ChildProcess {
    pid_t pid = -1;
    int input = -1;    // write end of its standard input (the terminal when on one)
    int output = -1;   // read end of its standard output (the terminal when on one)
    int errors = -1;   // read end of its standard error; -1 on a terminal
    int terminal = -1; // the terminal's own side, to look at its settings; -1 on pipes
};

// Starts the program with pipes for its three standard streams.
ChildProcess StartWithPipes(const std::string& path,
                            const std::vector<std::string>& args = {});

// Starts the program on a new pseudo terminal: standard input, output and error.
ChildProcess StartOnTerminal(const std::string& path);

// Starts the program with standard input opened from the file at inputPath, which
// may be one that cannot be read, such as a folder; output and error are pipes.
ChildProcess StartWithInputFrom(const std::string& path, const std::string& inputPath);

// Starts the program with standard input read from the string and standard output
// written to the file at outputPath; its standard error stays a pipe.
ChildProcess StartWithOutputTo(const std::string& path, const std::string& outputPath);

// Waits up to timeoutMs for output and appends what came. False on time-out or at the
// end of the output.
bool ReadMore(int fd, std::string& text, int timeoutMs);

// Reads until text ends with suffix; false when the output ended or timed out first.
bool ReadUntil(int fd, std::string& text, const std::string& suffix, int timeoutMs);

// Reads until the output ends; false when timeoutMs pass without a byte first.
bool ReadToEnd(int fd, std::string& text, int timeoutMs);

void Send(int fd, const std::string& text);
void CloseInput(ChildProcess& child);

// Waits for the child to end and returns its exit status, or -1 when it had to be
// killed after timeoutMs, or -2 when a signal ended it.
int WaitForExit(ChildProcess& child, int timeoutMs);

// The most memory the running child has held at once since it started the program,
// in KiB; -1 when that cannot be read.
long PeakMemoryKiB(const ChildProcess& child);

#endif
