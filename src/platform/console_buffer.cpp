#include "platform/console_buffer.h"

#include "platform/console.h"

#include <cstddef>
#include <cstring>
#include <streambuf>

InputBuffer::int_type InputBuffer::underflow()
{
    const std::size_t got = ReadStandardInput(bytes_, sizeof bytes_);
    if (got == 0)
        return traits_type::eof();
    setg(bytes_, bytes_, bytes_ + got);
    return traits_type::to_int_type(bytes_[0]);
}

OutputBuffer::OutputBuffer()
{
    setp(bytes_, bytes_ + sizeof bytes_);
}

bool OutputBuffer::Drain()
{
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    setp(bytes_, bytes_ + sizeof bytes_);
    return WriteStandardOutput(bytes_, size);
}

// A whole prompt is copied in one go; only text larger than the room left takes the
// general way, which drains the buffer through overflow() each time it fills.
std::streamsize OutputBuffer::xsputn(const char* bytes, std::streamsize size)
{
    if (size > epptr() - pptr())
        return std::streambuf::xsputn(bytes, size);
    std::memcpy(pptr(), bytes, static_cast<std::size_t>(size));
    pbump(static_cast<int>(size));
    return size;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    return sputc(traits_type::to_char_type(c));
}

int OutputBuffer::sync()
{
    return Drain() ? 0 : -1;
}
