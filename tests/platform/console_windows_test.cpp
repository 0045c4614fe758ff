// What differs on Windows: the console's text mode, and writes to a pipe that holds
// less than is written.
#include "platform/console_buffer.h"
#include "platform/descriptor.h"

#include "support/console_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <io.h>

namespace {

// In text mode, as the program's console is, "\r\n" comes in as "\n" and each read
// still asks for at most 4 KiB, which the oldest consoles need.
TEST(TextMode, LineEndsComeInAsLineFeedsFourKiBARead)
{
    std::string input, lines;
    for (int i = 0; i < 2'000; ++i) {
        input += "-" + std::to_string(i % 10) + "\r\n";
        lines += "-" + std::to_string(i % 10) + "\n";
    }
    ConsoleFiles console(input, true);
    PeekByte(console.in);
    EXPECT_LE(console.in.end, 4096u);
    EXPECT_GT(console.in.end, 0u);
    std::string taken;
    for (int c = PeekByte(console.in); c != NoInputLeft; c = PeekByte(console.in)) {
        taken += static_cast<char>(c);
        TakeByte(console.in);
    }
    EXPECT_EQ(taken, lines);
}

TEST(TextMode, LineFeedsGoOutAsLineEnds)
{
    ConsoleFiles console("", true);
    Append(console.out, "a line\n-3 * -7 = \n");
    ASSERT_TRUE(Flush(console.out));
    EXPECT_EQ(console.Written(), "a line\r\n-3 * -7 = \r\n");
}

// A pipe that holds far less than one write, read slowly on the other side: every
// byte arrives, once and in order.
TEST(WriteDescriptor, APipeSmallerThanTheWriteGetsEveryByteInOrder)
{
    for (const int mode : {_O_BINARY, _O_TEXT}) {
        SCOPED_TRACE(mode == _O_TEXT ? "text mode" : "binary mode");
        int ends[2];
        ASSERT_EQ(_pipe(ends, 512, mode), 0);
        std::string sent;
        for (int i = 0; sent.size() < 100'000; ++i)
            sent += std::to_string(i) + (i % 7 ? " " : "\n");
        std::string arrived;
        std::thread reader([&] {
            _setmode(ends[0], _O_BINARY);
            char chunk[300];
            for (int got; (got = _read(ends[0], chunk, sizeof chunk)) > 0;) {
                arrived.append(chunk, static_cast<std::size_t>(got));
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        const bool wrote = WriteDescriptor(ends[1], sent.data(), sent.size());
        _close(ends[1]);
        reader.join();
        _close(ends[0]);
        EXPECT_TRUE(wrote);
        std::string expected;
        for (char c : sent)
            expected +=
                mode == _O_TEXT && c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_EQ(arrived.size(), expected.size());
        EXPECT_TRUE(arrived == expected);
    }
}

} // namespace
