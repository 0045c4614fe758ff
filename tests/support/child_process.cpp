#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Every descriptor the tests open is close-on-exec, so that the program holds only its
// own three: a stray copy of a pipe's write end would keep its reader from ever
// seeing the end.
void Pipe(int ends[2])
{
    if (pipe2(ends, O_CLOEXEC) != 0)
        std::abort();
}

int Open(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    return fd;
}

// In the child, before the program runs: a process group of its own, put in the
// terminal's foreground. SIGTTOU is blocked meanwhile, since the group asks for the
// terminal from the background.
void BecomeForegroundJob(int terminal)
{
    setpgid(0, 0);
    sigset_t ttou{};
    sigset_t given{};
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    (void)sigprocmask(SIG_BLOCK, &ttou, &given);
    tcsetpgrp(terminal, getpgrp());
    (void)sigprocmask(SIG_SETMASK, &given, nullptr);
}

// Makes the descriptor non-blocking, for the tests of a program handed one.
void MakeNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        std::abort();
}

enum class Leader { None, Session, SessionWithoutTerminal, Job };

// Forks and runs the program on in, out and err. They are first moved above 2, in
// case one of them is itself 0, 1 or 2, as when the tests run with standard input
// closed. As Leader::Session the child leads a session of its own whose terminal is
// in, and as Leader::SessionWithoutTerminal one with no terminal; as Leader::Job it
// is a job on in, the caller's terminal.
pid_t Spawn(const std::string& path, const StartOptions& options, int in, int out,
            int err, Leader leader = Leader::None)
{
    // A reply sent to a program that has already ended must fail the write, not end
    // the tests; the program itself gets the default back.
    (void)signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid != 0) {
        if (leader == Leader::Job)
            setpgid(pid, pid); // at once, as a shell does, whichever side runs first
        return pid;
    }
    if (leader == Leader::Session || leader == Leader::SessionWithoutTerminal)
        setsid();
    if (leader == Leader::Session)
        ioctl(in, TIOCSCTTY, 0);
    if (leader == Leader::Job)
        BecomeForegroundJob(in);
    const int moved[3] = {fcntl(in, F_DUPFD_CLOEXEC, 3), fcntl(out, F_DUPFD_CLOEXEC, 3),
                          fcntl(err, F_DUPFD_CLOEXEC, 3)};
    for (int target = 0; target < 3; ++target)
        dup2(moved[target], target);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : options.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // A program started with other dispositions than asked would make the test
    // meaningless: the child then ends as if the program could not be run. An
    // ignored signal is the one disposition a program inherits: the stop signals a
    // shell with job control ignores, SIGPIPE, which the tests ignore, SIGHUP under
    // nohup, SIGINT and SIGQUIT in a job started in the background by a script. The
    // program gets every default back, however the tests were started.
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        struct sigaction given {};
        if (sigaction(signalNumber, nullptr, &given) == 0 &&
            given.sa_handler == SIG_IGN && signal(signalNumber, SIG_DFL) == SIG_ERR)
            _exit(127);
    }
    for (int signalNumber : options.ignored)
        if (signal(signalNumber, SIG_IGN) == SIG_ERR)
            _exit(127);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signalNumber : options.blocked)
        sigaddset(&blocked, signalNumber);
    if (sigprocmask(SIG_SETMASK, &blocked, nullptr) != 0)
        _exit(127);
    if (options.outputClosed)
        (void)close(1);
    if (options.fileSizeLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                           static_cast<rlim_t>(options.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(127);
    }
    // A signal that dumps core, SIGQUIT among them, leaves no core file behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (options.traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
        _exit(127);
    execv(path.c_str(), argv.data());
    _exit(127);
}

} // namespace

Terminal OpenTerminal()
{
    Terminal opened;
    if (openpty(&opened.master, &opened.terminal, nullptr, nullptr, nullptr) != 0)
        std::abort();
    (void)fcntl(opened.master, F_SETFD, FD_CLOEXEC);
    (void)fcntl(opened.terminal, F_SETFD, FD_CLOEXEC);
    return opened;
}

ChildProcess Start(const std::string& path, const StartOptions& options)
{
    ChildProcess child;
    int ends[2] = {-1, -1};
    if (options.onTerminal && options.inputOnlyOnTerminal) {
        const Terminal opened = OpenTerminal();
        Pipe(ends);
        child.output = ends[0];
        const int out = ends[1];
        Pipe(ends);
        child.errors = ends[0];
        const int err = ends[1];
        child.pid = Spawn(path, options, opened.terminal, out, err,
                          Leader::SessionWithoutTerminal);
        (void)close(out);
        (void)close(err);
        child.input = opened.master;
        child.terminal = opened.terminal;
        return child;
    }
    if (options.onTerminal) {
        const Terminal opened = OpenTerminal();
        if (options.nonBlocking)
            MakeNonBlocking(opened.terminal);
        child.pid = Spawn(path, options, opened.terminal, opened.terminal,
                          opened.terminal, Leader::Session);
        child.input = child.output = opened.master;
        child.terminal = opened.terminal;
        return child;
    }
    if (options.job != nullptr) {
        const int terminal = options.job->terminal;
        if (options.nonBlocking)
            MakeNonBlocking(terminal);
        child.pid = Spawn(path, options, terminal, terminal, terminal, Leader::Job);
        // Copies, for WaitForExit to close: the terminal stays the caller's.
        child.input = child.output = fcntl(options.job->master, F_DUPFD_CLOEXEC, 3);
        child.terminal = fcntl(terminal, F_DUPFD_CLOEXEC, 3);
        return child;
    }

    int in = -1;
    int out = -1;
    int err = -1;
    if (options.inputFrom.empty()) {
        Pipe(ends);
        in = ends[0];
        child.input = ends[1];
    } else {
        in = Open(options.inputFrom, O_RDONLY);
    }
    if (options.outputTo.empty()) {
        Pipe(ends);
        child.output = ends[0];
        out = ends[1];
    } else {
        struct stat file {};
        const bool plain =
            stat(options.outputTo.c_str(), &file) == 0 && S_ISREG(file.st_mode);
        out = Open(options.outputTo, O_WRONLY | (plain ? O_TRUNC : 0));
    }
    Pipe(ends);
    child.errors = ends[0];
    err = ends[1];
    if (options.nonBlocking)
        for (int fd : {in, out})
            MakeNonBlocking(fd);
    child.pid = Spawn(path, options, in, out, err);
    (void)close(in);
    (void)close(out);
    (void)close(err);
    return child;
}

bool LeadSession(const Terminal& terminal)
{
    if (setsid() < 0 || ioctl(terminal.terminal, TIOCSCTTY, 0) != 0)
        return false;
    for (int signalNumber : {SIGTSTP, SIGTTIN, SIGTTOU})
        if (signal(signalNumber, SIG_IGN) == SIG_ERR)
            return false;
    return true;
}

bool ReadMore(int fd, std::string& text, int timeoutMs)
{
    pollfd ready{fd, POLLIN, 0};
    int polled;
    while ((polled = poll(&ready, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (polled <= 0)
        return false;
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) < 0 && errno == EINTR) {
    }
    if (got <= 0)
        return false;
    text.append(chunk, static_cast<size_t>(got));
    return true;
}

bool ReadUntil(int fd, std::string& text, const std::string& suffix, int timeoutMs)
{
    while (text.size() < suffix.size() ||
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
        if (!ReadMore(fd, text, timeoutMs))
            return false;
    return true;
}

bool ReadToEnd(int fd, std::string& text, int timeoutMs)
{
    pollfd ready{fd, POLLIN, 0};
    while (ReadMore(fd, text, timeoutMs)) {
    }
    // Ended rather than timed out: the other side is closed.
    return poll(&ready, 1, 0) == 1 && (ready.revents & (POLLHUP | POLLERR)) != 0;
}

namespace {

// Waits up to timeoutMs until the running child sleeps in a system call that
// matches (its number and first argument), as the system tells it: false when it
// did not, or ended first.
template <typename Matches>
bool AwaitSleepingIn(const ChildProcess& child, int timeoutMs, Matches matches)
{
    const std::string process = "/proc/" + std::to_string(child.pid);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // The system call it sleeps in, and its first argument; a process that is
        // running, or gone, shows none.
        std::ifstream call(process + "/syscall");
        long number = -1;
        unsigned long first = 0;
        if (call >> number >> std::hex >> first && matches(number, first))
            return true;
        std::ifstream stat(process + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t name = line.rfind(')');
        if (name == std::string::npos || line.compare(name, 3, ") Z") == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

} // namespace

bool AwaitReading(const ChildProcess& child, int fd, int timeoutMs)
{
    return AwaitSleepingIn(child, timeoutMs, [fd](long number, unsigned long first) {
        return number == SYS_read && first == static_cast<unsigned long>(fd);
    });
}

bool AwaitPolling(const ChildProcess& child, int timeoutMs)
{
    return AwaitSleepingIn(child, timeoutMs, [](long number, unsigned long) {
#ifdef SYS_poll
        if (number == SYS_poll)
            return true;
#endif
        return number == SYS_ppoll;
    });
}

void Send(int fd, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = write(fd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

void CloseInput(ChildProcess& child)
{
    if (child.input >= 0 && child.input != child.output)
        (void)close(child.input);
    child.input = -1;
}

void CloseStreams(ChildProcess& child)
{
    if (child.output >= 0 && child.output != child.input)
        (void)close(child.output);
    for (int fd : {child.input, child.errors, child.terminal})
        if (fd >= 0)
            (void)close(fd);
    child.input = child.output = child.errors = child.terminal = -1;
}

int WaitForExit(ChildProcess& child, int timeoutMs)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    CloseStreams(child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

long PeakMemoryKiB(const ChildProcess& child)
{
    // Per address space, so unlike the rusage of a forked child it does not count
    // what the test held before the program was started.
    std::ifstream status("/proc/" + std::to_string(child.pid) + "/status");
    std::string field;
    while (status >> field)
        if (field == "VmHWM:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
    return -1;
}

double CpuSeconds(const ChildProcess& child)
{
    // Fields 14 and 15 of the status line, counted after the command's name, which
    // ends at the last ')' whatever it holds.
    std::ifstream stat("/proc/" + std::to_string(child.pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(')');
    if (name == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(name + 2));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    long user = -1;
    long system = -1;
    if (!(fields >> user >> system))
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
