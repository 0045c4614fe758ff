#include "platform/console_buffer.h"

#include "support/console_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string Drain(InputBuffer& in)
{
    std::string taken;
    for (int c = PeekByte(in); c != NoInputLeft; c = PeekByte(in)) {
        taken += static_cast<char>(c);
        TakeByte(in);
    }
    return taken;
}

TEST(InputBuffer, EachReadAsksForAtMostFourKiB)
{
    std::string input;
    for (int i = 0; i < 10'000; ++i)
        input += static_cast<char>('a' + i % 26);
    ConsoleFiles console(input);
    PeekByte(console.in);
    EXPECT_EQ(console.in.end, 4096u);
    EXPECT_EQ(Drain(console.in), input);
}

TEST(InputBuffer, BytesComeAsTheyAreAndTheEndStaysTheEnd)
{
    const std::string input("\0\xff\r\n-7", 6);
    ConsoleFiles console(input);
    EXPECT_EQ(PeekByte(console.in), 0);
    EXPECT_EQ(PeekByte(console.in), 0) << "a peek takes nothing";
    EXPECT_EQ(Drain(console.in), input);
    TakeByte(console.in);
    EXPECT_EQ(PeekByte(console.in), NoInputLeft);

    // Once ended, the buffer never reads again, whatever comes later.
    console.MoreInput("5");
    EXPECT_EQ(PeekByte(console.in), NoInputLeft);
}

TEST(OutputBuffer, NumbersInPlainDecimal)
{
    ConsoleFiles console("");
    for (std::int32_t number : {0, 7, -1, -10, 100, INT32_MAX, INT32_MIN}) {
        AppendNumber(console.out, number);
        Append(console.out, " ");
    }
    ASSERT_TRUE(Flush(console.out));
    EXPECT_EQ(console.Written(), "0 7 -1 -10 100 2147483647 -2147483648 ");
}

TEST(OutputBuffer, HoldsItsTextUntilTheFlush)
{
    ConsoleFiles console("");
    Append(console.out, "1.Zgjidhe :\n");
    EXPECT_EQ(console.Written(), "");
    ASSERT_TRUE(Flush(console.out));
    EXPECT_EQ(console.Written(), "1.Zgjidhe :\n");
    ASSERT_TRUE(Flush(console.out));
    EXPECT_EQ(console.Written(), "1.Zgjidhe :\n");
}

// Text past the room left, and text larger than the whole buffer, arrive whole and
// in order.
TEST(OutputBuffer, TakesTextOfAnySize)
{
    const std::string first(4000, 'a');
    const std::string second(200, 'b');
    const std::string huge(10'000, 'c');
    ConsoleFiles console("");
    Append(console.out, first.c_str());
    Append(console.out, second.c_str());
    AppendNumber(console.out, -5);
    Append(console.out, huge.c_str());
    Append(console.out, "!");
    ASSERT_TRUE(Flush(console.out));
    EXPECT_EQ(console.Written(), first + second + "-5" + huge + "!");
}

TEST(OutputBuffer, AFailedWriteIsReportedByEveryLaterFlush)
{
    OutputBuffer out{UnwritableDescriptor()};
    EXPECT_TRUE(Flush(out)) << "nothing held, nothing written";
    Append(out, "E sakte :\n");
    EXPECT_FALSE(Flush(out));
    EXPECT_FALSE(Flush(out));
    Append(out, "\n");
    EXPECT_FALSE(Flush(out));
    CloseDescriptor(out.fd);
}

} // namespace
