#include "console_files.h"

#include <cstdlib>

#include <unistd.h>

namespace {

std::FILE* TemporaryFile()
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        std::abort();
    return file;
}

// The file from offset at to its end; the descriptor's own offset stays as it was.
std::string ReadFrom(int fd, off_t at)
{
    std::string text;
    char chunk[4096];
    ssize_t got;
    for (; (got = pread(fd, chunk, sizeof chunk, at)) > 0; at += got)
        text.append(chunk, static_cast<size_t>(got));
    return text;
}

} // namespace

ConsoleFiles::ConsoleFiles(const std::string& input)
    : inputFile(TemporaryFile()),
      outputFile(TemporaryFile()), in{fileno(inputFile)}, out{fileno(outputFile)}
{
    if (write(in.fd, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        std::abort();
    lseek(in.fd, 0, SEEK_SET);
}

ConsoleFiles::~ConsoleFiles()
{
    std::fclose(inputFile);
    std::fclose(outputFile);
}

std::string ConsoleFiles::Written() const
{
    return ReadFrom(out.fd, 0);
}

std::string ConsoleFiles::Unread() const
{
    return std::string(in.bytes + in.next, in.end - in.next) +
           ReadFrom(in.fd, lseek(in.fd, 0, SEEK_CUR));
}
