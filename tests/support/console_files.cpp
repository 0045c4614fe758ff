#include "console_files.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Deleted when its descriptor is closed.
int TemporaryDescriptor()
{
    char folder[MAX_PATH + 1], path[MAX_PATH + 1];
    if (GetTempPathA(sizeof folder, folder) == 0 ||
        GetTempFileNameA(folder, "zgj", 0, path) == 0)
        std::abort();
    return _open(path, _O_RDWR | _O_BINARY | _O_TEMPORARY);
}

long Seek(int fd, long at, int from)
{
    return _lseek(fd, at, from);
}

long ReadSome(int fd, char* bytes, std::size_t size)
{
    return _read(fd, bytes, static_cast<unsigned>(size));
}

long WriteSome(int fd, const char* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(size));
}
#else
// Already unlinked: gone with its descriptor.
int TemporaryDescriptor()
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        std::abort();
    const int fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    (void)std::fclose(file); // nothing was written through it
    return fd;
}

long Seek(int fd, long at, int from)
{
    return static_cast<long>(lseek(fd, at, from));
}

long ReadSome(int fd, char* bytes, std::size_t size)
{
    return static_cast<long>(read(fd, bytes, size));
}

long WriteSome(int fd, const char* bytes, std::size_t size)
{
    return static_cast<long>(write(fd, bytes, size));
}
#endif

// The bytes of the file from offset at to its end, read as they lie in it whatever
// the descriptor's mode; its offset and mode stay as they were.
std::string ReadFrom(int fd, long at)
{
#ifdef _WIN32
    const int mode = _setmode(fd, _O_BINARY);
#endif
    const long offset = Seek(fd, 0, SEEK_CUR);
    std::string text;
    char chunk[4096];
    Seek(fd, at, SEEK_SET);
    for (long got; (got = ReadSome(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    Seek(fd, offset, SEEK_SET);
#ifdef _WIN32
    _setmode(fd, mode);
#endif
    return text;
}

void WriteAll(int fd, const std::string& text)
{
    if (WriteSome(fd, text.data(), text.size()) != static_cast<long>(text.size()))
        std::abort();
}

int Checked(int fd)
{
    if (fd < 0)
        std::abort();
    return fd;
}

} // namespace

ConsoleFiles::ConsoleFiles(const std::string& input, bool textMode)
    : in{Checked(TemporaryDescriptor())}, out{Checked(TemporaryDescriptor())}
{
    WriteAll(in.fd, input);
    Seek(in.fd, 0, SEEK_SET);
#ifdef _WIN32
    if (textMode) {
        _setmode(in.fd, _O_TEXT);
        _setmode(out.fd, _O_TEXT);
    }
#else
    (void)textMode;
#endif
}

ConsoleFiles::~ConsoleFiles()
{
    CloseDescriptor(in.fd);
    CloseDescriptor(out.fd);
}

std::string ConsoleFiles::Written() const
{
    return ReadFrom(out.fd, 0);
}

std::string ConsoleFiles::Unread() const
{
    return std::string(in.bytes + in.next, in.end - in.next) +
           ReadFrom(in.fd, Seek(in.fd, 0, SEEK_CUR));
}

void ConsoleFiles::MoreInput(const std::string& text)
{
    const long offset = Seek(in.fd, 0, SEEK_CUR);
    Seek(in.fd, 0, SEEK_END);
    WriteAll(in.fd, text);
    Seek(in.fd, offset, SEEK_SET);
}

#ifdef _WIN32
// The write end of a pipe whose reader has gone: it cannot be written, as a console
// whose reader closed, nor read.
int LoneWriteEnd()
{
    int ends[2];
    if (_pipe(ends, 4096, _O_BINARY) != 0)
        std::abort();
    _close(ends[0]);
    return ends[1];
}

int UnwritableDescriptor()
{
    return LoneWriteEnd();
}

int UnreadableDescriptor()
{
    return LoneWriteEnd();
}

void CloseDescriptor(int fd)
{
    _close(fd);
}
#else
// A full device: every write fails as on a full disk.
int UnwritableDescriptor()
{
    return Checked(open("/dev/full", O_WRONLY | O_CLOEXEC));
}

// A folder: every read fails, as for a folder given as standard input.
int UnreadableDescriptor()
{
    return Checked(open("/", O_RDONLY | O_CLOEXEC));
}

void CloseDescriptor(int fd)
{
    (void)close(fd);
}
#endif
