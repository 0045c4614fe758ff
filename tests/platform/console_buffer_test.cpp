#include "platform/console_buffer.h"

#include "support/console_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#ifndef _WIN32
#include <atomic>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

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

#ifndef _WIN32
// Whether the thread of this process sleeps in the system, as in a wait for input.
bool Sleeps(long thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(") S");
    return name != std::string::npos;
}

// Standard input left non-blocking by whoever started the program, with the replies
// typed one by one as the drill asks for them: each read that finds nothing yet
// waits for the next reply, which is typed only once the reader waits.
TEST(InputBuffer, OnANonBlockingPipeWaitsForEachReply)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    InputBuffer in{ends[0]};
    const long reader = syscall(SYS_gettid);
    const std::string replies[] = {"21\n", "-7\n"};
    constexpr int Patience = 5000; // ms
    std::atomic<int> taken{0};
    bool late = false;
    std::thread learner([&] {
        for (int reply = 0; reply < 2; ++reply) {
            for (int ms = 0; ms < Patience && !Sleeps(reader); ++ms)
                usleep(1000);
            const std::string& text = replies[reply];
            EXPECT_EQ(write(ends[1], text.data(), text.size()),
                      static_cast<ssize_t>(text.size()));
            for (int ms = 0; ms < Patience && taken.load() == reply; ++ms)
                usleep(1000);
            if (taken.load() == reply) {
                late = true;
                break;
            }
        }
        // The end of input, which also wakes a reader that never saw the reply.
        (void)close(ends[1]);
    });
    std::string got;
    for (int c = PeekByte(in); c != NoInputLeft; c = PeekByte(in)) {
        got += static_cast<char>(c);
        TakeByte(in);
        if (c == '\n')
            ++taken;
    }
    learner.join();
    EXPECT_FALSE(late) << "a reply was read only once the input had ended";
    EXPECT_EQ(got, "21\n-7\n");
    (void)close(ends[0]);
}
#endif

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

// The longest number, appended when the buffer is nearly full, goes out whole after
// what was held, and is never put past the buffer's end: with 4,094 bytes held it
// would run past the padding at the end of the buffer too, where AddressSanitizer
// sees it.
TEST(OutputBuffer, NumbersNearTheEndOfTheBuffer)
{
    for (std::size_t held : {4085u, 4086u, 4090u, 4094u, 4095u, 4096u}) {
        SCOPED_TRACE(held);
        const std::string text(held, 'a');
        ConsoleFiles console("");
        Append(console.out, text.c_str());
        AppendNumber(console.out, INT32_MIN);
        EXPECT_LE(console.out.length, sizeof console.out.bytes);
        ASSERT_TRUE(Flush(console.out));
        EXPECT_EQ(console.Written(), text + "-2147483648");
    }
}

TEST(OutputBuffer, HoldsItsTextUntilTheFlush)
{
    ConsoleFiles console("");
    Append(console.out, "a line\n");
    EXPECT_EQ(console.Written(), "");
    ASSERT_TRUE(Flush(console.out));
    EXPECT_EQ(console.Written(), "a line\n");
    ASSERT_TRUE(Flush(console.out));
    EXPECT_EQ(console.Written(), "a line\n");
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
    EXPECT_EQ(out.failure, 0);
    Append(out, "a line\n");
    EXPECT_FALSE(Flush(out));
    // The reason is the system's, for the diagnostic; a pipe with no reader on
    // Windows, a full disk elsewhere.
    const int reason = out.failure;
    EXPECT_NE(reason, 0);
    EXPECT_FALSE(Flush(out));
    Append(out, "\n");
    EXPECT_FALSE(Flush(out));
    EXPECT_EQ(out.failure, reason);
    CloseDescriptor(out.fd);
}

} // namespace
