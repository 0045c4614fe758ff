// Stream buffers over standard input and standard output, for the streams main hands
// to the drill. Input is read in blocks of 64 KiB; output goes out in one write per
// flush. A read that fails is the end of input and a write that fails is a failed
// flush: neither ever throws, so the reader may take characters straight from the
// buffer.
#ifndef ZGJIDHE_PLATFORM_CONSOLE_BUFFER_H
#define ZGJIDHE_PLATFORM_CONSOLE_BUFFER_H

#include <streambuf>

class InputBuffer : public std::streambuf {
  protected:
    int_type underflow() override;

  private:
    char bytes_[65536];
};

class OutputBuffer : public std::streambuf {
  public:
    OutputBuffer();

  protected:
    std::streamsize xsputn(const char* bytes, std::streamsize size) override;
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    bool Drain();
    char bytes_[4096];
};

#endif
