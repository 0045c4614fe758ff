#include "drill/read_answer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string input;
    std::vector<Reply> replies; // what reads in a row give
    const char* rest;           // what is left unread after them
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << testing::PrintToString(c.input);
}

constexpr ReplyKind N = ReplyKind::Number;
constexpr ReplyKind Bad = ReplyKind::Unreadable;
constexpr ReplyKind Big = ReplyKind::OutOfRange;
constexpr ReplyKind End = ReplyKind::EndOfInput;

class ReadAnswerCase : public testing::TestWithParam<Case> {};

TEST_P(ReadAnswerCase, ReadsRepliesInOrderAndLeavesTheRest)
{
    const Case& c = GetParam();
    std::istringstream in(c.input);
    for (size_t i = 0; i < c.replies.size(); ++i) {
        const Reply got = ReadAnswer(in);
        EXPECT_EQ(got.kind, c.replies[i].kind) << "read " << i;
        EXPECT_EQ(got.value, c.replies[i].value) << "read " << i;
    }
    in.clear();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.rest);
}

// clang-format off: one case a line
INSTANTIATE_TEST_SUITE_P(
    Values, ReadAnswerCase,
    testing::Values(
        Case{"21", {{N, 21}}, ""}, Case{"-7\n", {{N, -7}}, "\n"},
        Case{"+5 -0 007 -010", {{N, 5}, {N, 0}, {N, 7}, {N, -10}}, ""},
        Case{"2147483647 -2147483648", {{N, 2147483647}, {N, -2147483647 - 1}}, ""},
        Case{"0000000000000000000000042", {{N, 42}}, ""}));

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

INSTANTIATE_TEST_SUITE_P(
    Unreadable, ReadAnswerCase,
    testing::Values(
        Case{"abc 5", {{Bad, 0}, {N, 5}}, ""},
        Case{"12abc 5", {{N, 12}, {Bad, 0}, {N, 5}}, ""}, Case{"12abc", {{N, 12}}, "abc"},
        Case{"- 5", {{Bad, 0}, {N, 5}}, ""}, Case{"+\n5", {{Bad, 0}}, "\n5"},
        Case{"-+5 6", {{Bad, 0}, {N, 6}}, ""}, Case{"--", {{Bad, 0}, {End, 0}}, ""},
        Case{"5-3", {{N, 5}, {N, -3}}, ""}, Case{"1.5 2", {{N, 1}, {Bad, 0}, {N, 2}}, ""},
        Case{"\xc3\xabsht\xeb 3", {{Bad, 0}, {N, 3}}, ""}));

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ReadAnswerCase,
    testing::Values(Case{"2147483648 1", {{Big, 0}, {N, 1}}, ""},
                    Case{"-2147483649 1", {{Big, 0}, {N, 1}}, ""},
                    Case{"4294967296", {{Big, 0}}, ""},
                    Case{"-4294967295x", {{Big, 0}}, "x"},
                    Case{"123456789012345678901234567890 -3", {{Big, 0}, {N, -3}}, ""}));

INSTANTIATE_TEST_SUITE_P(EndOfInput, ReadAnswerCase,
                         testing::Values(Case{"", {{End, 0}, {End, 0}}, ""},
                                         Case{"  \n\t", {{End, 0}}, ""},
                                         Case{"12", {{N, 12}, {End, 0}, {End, 0}}, ""},
                                         Case{"x", {{Bad, 0}, {End, 0}}, ""}));
// clang-format on

// Input that ends before a reply leaves the stream failed, the sign that the run is
// over; digits that run into the end of input are a reply and leave it usable.
TEST(ReadAnswer, EndOfInputFailsTheStreamOnlyBeforeAReply)
{
    std::istringstream in("12");
    EXPECT_EQ(ReadAnswer(in).value, 12);
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(ReadAnswer(in).kind, ReplyKind::EndOfInput);
    EXPECT_TRUE(in.fail());
}

TEST(ReadAnswer, ManyDigitsAreReadInOnePassWithoutOverflow)
{
    std::istringstream in(std::string(1'000'000, '9') + " 4");
    EXPECT_EQ(ReadAnswer(in).kind, ReplyKind::OutOfRange);
    EXPECT_EQ(ReadAnswer(in).value, 4);
}

// A stream whose every read fails, like standard input on a directory.
TEST(ReadAnswer, InputThatCannotBeReadIsTheEndOfInput)
{
    std::istream in(nullptr);
    EXPECT_EQ(ReadAnswer(in).kind, ReplyKind::EndOfInput);
    EXPECT_TRUE(in.fail());
}

TEST(ReadContinueReply, OnlyZeroGoesOn)
{
    struct {
        const char* input;
        bool done;
    } cases[] = {{"0", false}, {"-0", false}, {"000\n", false}, {"1", true},
                 {"2", true},  {"7", true},   {"-1", true},     {"4294967296", true},
                 {"po", true}, {"", true}};
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        EXPECT_EQ(ReadContinueReply(in), c.done) << '"' << c.input << '"';
    }
}

} // namespace
