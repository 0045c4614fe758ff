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

// From the descriptor's offset to the end of its file, leaving the offset as it was.
std::string RestOf(int fd)
{
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    std::string rest;
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
        rest.append(chunk, static_cast<size_t>(got));
    lseek(fd, offset, SEEK_SET);
    return rest;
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
    std::string written;
    char chunk[4096];
    ssize_t got;
    for (off_t at = 0; (got = pread(out.fd, chunk, sizeof chunk, at)) > 0; at += got)
        written.append(chunk, static_cast<size_t>(got));
    return written;
}

std::string ConsoleFiles::Unread() const
{
    return std::string(in.bytes + in.next, in.end - in.next) + RestOf(in.fd);
}
