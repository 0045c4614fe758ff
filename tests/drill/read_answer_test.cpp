/*
 * Checks what reading a reply from a console buffer gives, its kind and value, and which bytes it
 * leaves behind. The tables of cases all feed one parameterised test, which reads several replies
 * in a row from the same buffer and then compares the unread remainder. Separate tests cover a
 * huge number, a descriptor whose reads fail, and the reply that decides whether to go on.
 */
#include "drill/read_answer.h"

#include "support/console_files.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string input;
    std::vector<Reply> replies; // what reads in a row give
    const char* rest;           // what is left unread after them
};

// The input and how many reads it gets, which together name a case.
std::ostream& operator<<(std::ostream& out, const Case& c)
{
    // PrintToString quotes the input and escapes control bytes, so that blanks and NUL stay
    // visible in a failure message.
    return out << testing::PrintToString(c.input) << " read " << c.replies.size() << "x";
}

// Short names keep the tables readable. Only N carries a value of its own; the other three are
// expected with value 0.
constexpr ReplyKind N = ReplyKind::Number;
constexpr ReplyKind Bad = ReplyKind::Unreadable;
constexpr ReplyKind Big = ReplyKind::OutOfRange;
constexpr ReplyKind End = ReplyKind::EndOfInput;

class ReadAnswerCase : public testing::TestWithParam<Case> {};

TEST_P(ReadAnswerCase, ReadsRepliesInOrderAndLeavesTheRest)
{
    const Case& c = GetParam();
    ConsoleFiles console(c.input);
    // The reads share one buffer, so each starts at the byte where the one before stopped.
    for (size_t i = 0; i < c.replies.size(); ++i) {
        const Reply got = ReadAnswer(console.in);
        EXPECT_EQ(got.kind, c.replies[i].kind) << "read " << i;
        EXPECT_EQ(got.value, c.replies[i].value) << "read " << i;
    }
    EXPECT_EQ(console.Unread(), c.rest);
}

// clang-format off: one case a line
INSTANTIATE_TEST_SUITE_P(
    Values, ReadAnswerCase,
    testing::Values(
        Case{"21", {{N, 21}}, ""}, Case{"-7\n", {{N, -7}}, "\n"},
        Case{"+5 -0 007 -010", {{N, 5}, {N, 0}, {N, 7}, {N, -10}}, ""},
        Case{"2147483647 -2147483648", {{N, 2147483647}, {N, -2147483647 - 1}}, ""},
        Case{"0000000000000000000000042", {{N, 42}}, ""}));

// White space is skipped before a reply and never taken after it: one read of "12 13\n" leaves "
// 13\n", two leave "\n". The split literals keep the 5 out of the escape before it, and the length
// 4 keeps the leading NUL in the string.
INSTANTIATE_TEST_SUITE_P(
    WhiteSpace, ReadAnswerCase,
    testing::Values(
        Case{" \t\n\v\f\r\n\n  12", {{N, 12}}, ""}, Case{"12 13\n", {{N, 12}}, " 13\n"},
        Case{"12 13\n", {{N, 12}, {N, 13}}, "\n"},
        // Only the six C white-space characters are skipped; NUL and DEL are not.
        Case{std::string("\0"
                         "5 6",
                         4),
             {{Bad, 0}, {N, 6}},
             ""},
        Case{"\x7f"
             "5 6",
             {{Bad, 0}, {N, 6}},
             ""}));

// A number ends at its first non-digit, and what follows is the next reply: "1.5 2" gives 1, then
// the word ".5", then 2. A sign without a digit right after it makes the whole word unreadable, so
// "-+5 6" gives one unreadable reply and then 6.
INSTANTIATE_TEST_SUITE_P(
    Unreadable, ReadAnswerCase,
    testing::Values(
        Case{"abc 5", {{Bad, 0}, {N, 5}}, ""},
        Case{"12abc 5", {{N, 12}, {Bad, 0}, {N, 5}}, ""}, Case{"12abc", {{N, 12}}, "abc"},
        Case{"- 5", {{Bad, 0}, {N, 5}}, ""}, Case{"+\n5", {{Bad, 0}}, "\n5"},
        Case{"-+5 6", {{Bad, 0}, {N, 6}}, ""}, Case{"--", {{Bad, 0}, {End, 0}}, ""},
        Case{"5-3", {{N, 5}, {N, -3}}, ""}, Case{"1.5 2", {{N, 1}, {Bad, 0}, {N, 2}}, ""},
        Case{"\xc3\xabsht\xeb 3", {{Bad, 0}, {N, 3}}, ""},
        // The byte 255 at the start of a read is a byte like any other, not the end.
        Case{"\xff"
             "5 6",
             {{Bad, 0}, {N, 6}},
             ""}));

// The first two inputs lie one step outside the 32-bit range. Cut to 32 bits, 4294967296 would
// become 0 and -4294967295 would become 1, so these catch a reader that wraps. All digits are
// still taken, which leaves just the "x" or the next reply.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ReadAnswerCase,
    testing::Values(Case{"2147483648 1", {{Big, 0}, {N, 1}}, ""},
                    Case{"-2147483649 1", {{Big, 0}, {N, 1}}, ""},
                    Case{"4294967296", {{Big, 0}}, ""},
                    Case{"-4294967295x", {{Big, 0}}, "x"},
                    Case{"123456789012345678901234567890 -3", {{Big, 0}, {N, -3}}, ""}));

// Digits that run into the end are a number first; the end is reported by the next read, and again
// by each read after it.
INSTANTIATE_TEST_SUITE_P(EndOfInput, ReadAnswerCase,
                         testing::Values(Case{"", {{End, 0}, {End, 0}}, ""},
                                         Case{"  \n\t", {{End, 0}}, ""},
                                         Case{"12", {{N, 12}, {End, 0}, {End, 0}}, ""},
                                         Case{"x", {{Bad, 0}, {End, 0}}, ""}));
// clang-format on

TEST(ReadAnswer, ManyDigitsAreReadInOnePassWithoutOverflow)
{
    // Far more than one read of the buffer brings, so the number spans many refills.
    ConsoleFiles console(std::string(1'000'000, '9') + " 4");
    EXPECT_EQ(ReadAnswer(console.in).kind, ReplyKind::OutOfRange);
    // Getting 4 here shows that the read before took all the million digits, not just enough to
    // see the overflow.
    EXPECT_EQ(ReadAnswer(console.in).value, 4);
    EXPECT_EQ(ReadAnswer(console.in).kind, ReplyKind::EndOfInput);
}

// A descriptor whose every read fails, like standard input on a folder.
TEST(ReadAnswer, InputThatCannotBeReadIsTheEndOfInput)
{
    InputBuffer in{UnreadableDescriptor()};
    EXPECT_EQ(ReadAnswer(in).kind, ReplyKind::EndOfInput);
    EXPECT_EQ(ReadAnswer(in).kind, ReplyKind::EndOfInput);
    CloseDescriptor(in.fd);
}

// Zero counts by value, so "-0" and "000" go on too. Words and out-of-range numbers stop, while
// blank or empty input is reported as its end, not as a stop.
TEST(ReadContinueReply, OnlyZeroGoesOn)
{
    constexpr ContinueReply GoOn = ContinueReply::GoOn;
    constexpr ContinueReply Stop = ContinueReply::Stop;
    const struct {
        const char* input;
        ContinueReply reply;
    } cases[] = {{"0", GoOn},
                 {"-0", GoOn},
                 {"000\n", GoOn},
                 {"1", Stop},
                 {"2", Stop},
                 {"7", Stop},
                 {"-1", Stop},
                 {"+1", Stop},
                 {"4294967296", Stop},
                 {"po", Stop},
                 {"", ContinueReply::EndOfInput},
                 {" \n", ContinueReply::EndOfInput}};
    for (const auto& c : cases) {
        ConsoleFiles console(c.input);
        EXPECT_EQ(ReadContinueReply(console.in), c.reply) << '"' << c.input << '"';
    }
}

} // namespace
