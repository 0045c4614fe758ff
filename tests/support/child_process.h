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

// A pseudo terminal: the side a learner types on and reads from, and the side a
// program is given.
struct Terminal {
    int master = -1;
    int terminal = -1;
};

// A new pseudo terminal with the system's default settings; both sides close on exec.
Terminal OpenTerminal();

// How the program is started. By default its three standard streams are pipes.
struct StartOptions {
    std::vector<std::string> args;
    std::string inputFrom;   // a file to open as standard input, such as a folder
    std::string outputTo;    // a file to open as standard output, such as /dev/full;
                             // made empty first when it is a plain file
    bool onTerminal = false; // all three streams on a new pseudo terminal instead,
                             // in a session the program leads
    // With onTerminal: only standard input on the terminal, which controls no
    // session, as a service or an editor's console hands a program a terminal; the
    // program leads a session of its own without one, and its output and errors are
    // pipes.
    bool inputOnlyOnTerminal = false;
    bool nonBlocking = false; // the program's ends of the pipes, or its terminal, left
                              // non-blocking
    // All three streams on this terminal instead, which controls the caller's
    // session (see LeadSession): the program is a job there, in a process group of
    // its own that is put in the terminal's foreground, as a shell starts a job.
    const Terminal* job = nullptr;
    // Signals ignored when the program starts, as nohup ignores SIGHUP, or as some
    // shells and services start programs with SIGPIPE ignored.
    std::vector<int> ignored;
    // Signals blocked when the program starts; nothing else is.
    std::vector<int> blocked;
    bool outputClosed = false; // standard output closed when the program starts
    long fileSizeLimit = -1;   // the largest file the program may write, when >= 0
    // Traced by the caller from the start (PTRACE_TRACEME): the program stops at
    // its first instruction, and at every signal, until the caller lets it go on.
    bool traced = false;
};

ChildProcess Start(const std::string& path, const StartOptions& options = {});

// Makes the calling process lead a new session whose controlling terminal is
// terminal, as a shell with job control does: it ignores the stop signals, so that it
// may take the terminal back from a job. False when that failed.
bool LeadSession(const Terminal& terminal);

// Waits up to timeoutMs for output and appends what came. False on time-out or at the
// end of the output.
bool ReadMore(int fd, std::string& text, int timeoutMs);

// Reads until text ends with suffix; false when the output ended or timed out first.
bool ReadUntil(int fd, std::string& text, const std::string& suffix, int timeoutMs);

// Reads until the output ends; false when timeoutMs pass without a byte first.
bool ReadToEnd(int fd, std::string& text, int timeoutMs);

// Waits up to timeoutMs until the running child sleeps in a read of its descriptor
// fd, as the system tells it: false when it did not, or ended first.
bool AwaitReading(const ChildProcess& child, int fd, int timeoutMs);

// The same for a wait in poll(2), as a read of a non-blocking descriptor waits.
bool AwaitPolling(const ChildProcess& child, int timeoutMs);

void Send(int fd, const std::string& text);
void CloseInput(ChildProcess& child);

// Closes the test's ends of the child's streams, once the child is gone.
void CloseStreams(ChildProcess& child);

// Waits for the child to end and returns its exit status, or 128 plus the number of
// the signal that ended it, as a shell tells it, or -1 when it had to be killed
// after timeoutMs.
int WaitForExit(ChildProcess& child, int timeoutMs);

// The most memory the running child has held at once since it started the program,
// in KiB; -1 when that cannot be read.
long PeakMemoryKiB(const ChildProcess& child);

// The processor time, user and system, the running child has used so far, in
// seconds; -1 when that cannot be read.
double CpuSeconds(const ChildProcess& child);

#endif
