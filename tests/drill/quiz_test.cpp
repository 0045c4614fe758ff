// Whole quizzes over the console buffers, answered from problems known in advance:
// the generator is seeded by the test, so the eight exercises a quiz poses are the
// eight drawn after that seed.
#include "drill/quiz.h"

#include "dialogue.h"
#include "drill/exercise.h"
#include "support/console_files.h"
#include "support/transcript.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

constexpr unsigned Seed = 2026;

// One quiz as a learner answers it, and what the drill must show for it.
struct Answered {
    std::vector<std::string> replies; // the 32 replies, in order
    std::string input;                // the replies, each on a line of its own
    std::string text;                 // everything shown up to the question, included
    std::vector<std::size_t> prompts; // where in text each of the 33 prompts ends
};

// Shows problem kind of exercise number from its two operands, and answers it;
// reply i of the quiz is right where bit i of rights is set.
void Pose(Answered& quiz, int number, ProblemKind kind, std::int32_t first,
          std::int32_t second, std::uint32_t rights, int& score)
{
    const int i = static_cast<int>(quiz.replies.size());
    const bool beRight = ((rights >> i) & 1u) != 0;
    const std::int32_t result = RightResult(kind, first, second);
    quiz.text += ProblemText(number, kind, first, second);
    quiz.prompts.push_back(quiz.text.size());
    quiz.replies.push_back(beRight ? std::to_string(result) : WrongReply(result, i));
    quiz.input += quiz.replies.back() + "\n";
    score += beRight ? 1 : 0;
}

// The quiz seeded with seed, answered as rights says.
Answered Answer(unsigned seed, std::uint32_t rights)
{
    Answered quiz;
    int score = 0;
    std::srand(seed);
    for (int number = 1; number <= 8; ++number) {
        const Operands o = DrawOperands();
        Pose(quiz, number, Multiplication, o.multiplicand, o.multiplier, rights, score);
        Pose(quiz, number, Addition, o.left, o.right, rights, score);
        Pose(quiz, number, Subtraction, o.left, o.right, rights, score);
        Pose(quiz, number, Equation, o.shift, o.value, rights, score);
    }
    quiz.text += ScoreText(score);
    quiz.prompts.push_back(quiz.text.size());
    return quiz;
}

TEST(Quiz, TellsHowManyOfTheThirtyTwoRepliesWereRight)
{
    const struct {
        std::uint32_t rights; // bit i set: reply i is right
        const char* score;
    } cases[] = {
        {0xFFFFFFFFu, "32"}, {0u, "0"},          {0x0F0F0F0Fu, "16"}, {0x11111111u, "8"},
        {0x88888888u, "8"},  {0x00000001u, "1"}, {0x80000000u, "1"},  {0x7FFFFFFFu, "31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rights);
        const Answered quiz = Answer(Seed, c.rights);
        ConsoleFiles console(quiz.input + "1\n");
        EXPECT_EQ(RunQuiz(Seed, console.in, console.out), QuizEnd::Stop);
        EXPECT_EQ(console.Written(), quiz.text + DIALOGUE_QUESTION_END);
        EXPECT_NE(console.Written().find(DIALOGUE_EQUATION_END DIALOGUE_SCORE_LEAD +
                                         std::string(c.score) + DIALOGUE_SCORE_END +
                                         DIALOGUE_QUESTION),
                  std::string::npos);
        // The line break after the reply is left for the wait for a key.
        EXPECT_EQ(console.Unread(), "\n");
    }
}

TEST(Quiz, ZeroAsksForAnotherQuizAndAnyOtherReplyStops)
{
    const struct {
        const char* reply; // the reply to "go on?", and what follows it
        QuizEnd end;
        const char* unread;
    } cases[] = {
        {"0\n", QuizEnd::AnotherQuiz, "\n"},
        {"-0\n", QuizEnd::AnotherQuiz, "\n"},
        {"  +000\t0\n", QuizEnd::AnotherQuiz, "\t0\n"},
        {"0", QuizEnd::AnotherQuiz, ""},
        {"1\n", QuizEnd::Stop, "\n"},
        {"2\n", QuizEnd::Stop, "\n"},
        {"7\n", QuizEnd::Stop, "\n"},
        {"-1\n", QuizEnd::Stop, "\n"},
        {"+1\n", QuizEnd::Stop, "\n"},
        {"99999999999\n", QuizEnd::Stop, "\n"},
        {"po\n", QuizEnd::Stop, "\n"},
        {"1", QuizEnd::Stop, ""},
    };
    const Answered quiz = Answer(Seed, 0x5u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ConsoleFiles console(quiz.input + c.reply);
        EXPECT_EQ(RunQuiz(Seed, console.in, console.out), c.end);
        EXPECT_EQ(console.Written(), quiz.text + DIALOGUE_QUESTION_END);
        EXPECT_EQ(console.Unread(), c.unread);
    }
}

// Nothing carries over from one quiz to the next: the exercises are numbered from 1
// again, and the score counts the new quiz's replies alone.
TEST(Quiz, ANewQuizIsNumberedFromOneAndScoredFromZero)
{
    const struct {
        std::uint32_t first, second;
    } cases[] = {{0xFFFFFFFFu, 0u}, {0xFFFFFFFFu, 0x1u}, {0x0000FFFFu, 0xFFFF0000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
        const Answered first = Answer(Seed, c.first);
        const Answered second = Answer(Seed + 1, c.second);
        ConsoleFiles console(first.input + "0\n" + second.input + "1\n");
        EXPECT_EQ(RunQuiz(Seed, console.in, console.out), QuizEnd::AnotherQuiz);
        EXPECT_EQ(RunQuiz(Seed + 1, console.in, console.out), QuizEnd::Stop);
        EXPECT_EQ(console.Written(), first.text + DIALOGUE_QUESTION_END + second.text +
                                         DIALOGUE_QUESTION_END);
    }
}

// Quizzes begun within one second are seeded alike.
TEST(Quiz, TheSameSeedPosesTheSameProblems)
{
    const Answered quiz = Answer(Seed, 0x5u);
    ConsoleFiles console(quiz.input + "0\n" + quiz.input + "1\n");
    EXPECT_EQ(RunQuiz(Seed, console.in, console.out), QuizEnd::AnotherQuiz);
    EXPECT_EQ(RunQuiz(Seed, console.in, console.out), QuizEnd::Stop);
    EXPECT_EQ(console.Written(),
              quiz.text + DIALOGUE_QUESTION_END + quiz.text + DIALOGUE_QUESTION_END);
}

// Input that ends before any reply of the quiz, or before the reply to the question,
// ends the quiz right after that prompt, which is on screen: nothing more is shown,
// and no score for a part of the quiz. The last reply before the end counts whether
// a line break follows it or not.
TEST(Quiz, EndOfInputBeforeAReplyEndsTheQuizAtItsPrompt)
{
    const Answered quiz = Answer(Seed, 0xFFFFFFFFu);
    for (std::size_t given = 0; given <= quiz.replies.size(); ++given) {
        for (const char* lineEnd : {"\n", ""}) {
            SCOPED_TRACE(std::to_string(given) +
                         " replies given, the last followed by \"" + lineEnd + "\"");
            std::string input;
            for (std::size_t i = 0; i < given; ++i)
                input += quiz.replies[i] + (i + 1 < given ? "\n" : lineEnd);
            ConsoleFiles console(input);
            EXPECT_EQ(RunQuiz(Seed, console.in, console.out), QuizEnd::InputEnded);
            EXPECT_EQ(console.Written(), quiz.text.substr(0, quiz.prompts[given]));
            EXPECT_EQ(console.Unread(), "");
        }
    }
}

// Input that cannot be read is ended input: the quiz ends at its first problem.
TEST(Quiz, InputThatCannotBeReadEndsTheQuizAtItsFirstProblem)
{
    const Answered quiz = Answer(Seed, 0u);
    ConsoleFiles console("");
    InputBuffer unreadable{UnreadableDescriptor()};
    EXPECT_EQ(RunQuiz(Seed, unreadable, console.out), QuizEnd::InputEnded);
    EXPECT_EQ(console.Written(), quiz.text.substr(0, quiz.prompts[0]));
    CloseDescriptor(unreadable.fd);
}

TEST(Quiz, OutputThatCannotBeWrittenEndsTheQuizBeforeAnyRead)
{
    const Answered quiz = Answer(Seed, 0xFFFFFFFFu);
    ConsoleFiles console(quiz.input + "1\n");
    OutputBuffer unwritable{UnwritableDescriptor()};
    EXPECT_EQ(RunQuiz(Seed, console.in, unwritable), QuizEnd::OutputFailed);
    EXPECT_EQ(console.Unread(), quiz.input + "1\n");
    CloseDescriptor(unwritable.fd);
}

#ifndef _WIN32
// The output file may grow to limit bytes and no further, as a disk that fills up.
QuizEnd RunQuizWithOutputLimit(InputBuffer& in, OutputBuffer& out, std::size_t limit)
{
    rlimit before{};
    if (getrlimit(RLIMIT_FSIZE, &before) != 0)
        std::abort();
    rlimit limited = before;
    limited.rlim_cur = static_cast<rlim_t>(limit);
    // Past the limit a write fails with EFBIG, rather than end the process.
    const auto disposition = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
        std::abort();
    const QuizEnd end = RunQuiz(Seed, in, out);
    if (setrlimit(RLIMIT_FSIZE, &before) != 0)
        std::abort();
    (void)std::signal(SIGXFSZ, disposition);
    return end;
}

// Output that fails at any byte of the quiz: the quiz ends at the write that failed,
// and reads no reply after it, not even the one to the question.
TEST(Quiz, OutputThatFailsPartWayEndsTheQuizAtThatWrite)
{
    const Answered quiz = Answer(Seed, 0x5u);
    const std::string input = quiz.input + "1\n";
    const std::string whole = quiz.text + DIALOGUE_QUESTION_END;
    for (std::size_t limit = 0; limit < whole.size(); ++limit) {
        SCOPED_TRACE("output limited to " + std::to_string(limit) + " bytes");
        // Every prompt that got out whole had its reply read.
        std::size_t read = 0;
        while (read < quiz.prompts.size() && quiz.prompts[read] <= limit)
            ++read;
        std::size_t unread = 0; // each reply read leaves the line break after it
        for (std::size_t i = 0; i < read; ++i)
            unread = input.find('\n', unread + 1);
        ConsoleFiles console(input);
        ASSERT_EQ(RunQuizWithOutputLimit(console.in, console.out, limit),
                  QuizEnd::OutputFailed);
        ASSERT_EQ(console.Written(), whole.substr(0, limit));
        ASSERT_EQ(console.Unread(), input.substr(unread));
        ASSERT_EQ(console.out.failure, EFBIG) << "the reason kept for the diagnostic";
    }
}
#endif

} // namespace
