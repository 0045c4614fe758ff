#include "drill/exercise.h"

#include "support/console_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The operands of the exercise the learner sees in the drill's own example.
const Operands Example{-3, -7, -5, -2, -4, -6};

struct Posed {
    ExerciseEnd end;
    QuizState quiz;
    std::string output;
};

Posed Pose(const Operands& operands, const std::string& replies, QuizState quiz = {})
{
    ConsoleFiles console(replies);
    const ExerciseEnd end = PoseExercise(operands, quiz, console.in, console.out);
    return {end, quiz, console.Written()};
}

TEST(Exercise, PrintsTheFourProblemsInOrder)
{
    const Posed run = Pose(Example, "21 -7 -3 -10");
    EXPECT_EQ(run.end, ExerciseEnd::Finished);
    EXPECT_EQ(run.output, "1.Zgjidhe :\n-3 * -7 = \n"
                          " \n-5 + -2 = \n"
                          "\n-5 - -2 = \n"
                          " \nx-(-4) = -6\n");
}

TEST(Exercise, HeadCarriesTheExerciseNumber)
{
    QuizState quiz{};
    quiz.k = 8;
    const Posed run = Pose({-10, -1, -1, -1, -10, -10}, "10 -2 0 -20", quiz);
    EXPECT_EQ(run.output.substr(0, 22), "8.Zgjidhe :\n-10 * -1 =");
    EXPECT_EQ(run.quiz.k, 9);
    EXPECT_EQ(run.quiz.AnswersDone, 1);
}

TEST(Exercise, EachRightReplyRaisesItsOwnTally)
{
    struct {
        const char* replies;
        int multiplication, addition, subtraction, equation;
    } cases[] = {
        {"21 -7 -3 -10", 1, 1, 1, 1},
        {"0 0 0 0", 0, 0, 0, 0},
        {"21 0 0 0", 1, 0, 0, 0},
        {"0 -7 0 0", 0, 1, 0, 0},
        {"0 0 -3 0", 0, 0, 1, 0},
        {"0 0 0 -10", 0, 0, 0, 1},
        // The subtraction's operands swapped, and the equation solved as Num8 - Num7.
        {"-21 -7 3 -2", 0, 1, 0, 0},
        // Replies that cannot be numbers, or cannot be 32-bit ones, are wrong.
        {"x21 +-7 -3 4294967286", 0, 0, 1, 0},
        {"+21\n\n-7\t-03 -0010", 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replies);
        const Posed run = Pose(Example, c.replies);
        ASSERT_EQ(run.end, ExerciseEnd::Finished);
        EXPECT_EQ(run.quiz.CorrectAnswers, c.multiplication);
        EXPECT_EQ(run.quiz.CorrectAnswers1, c.addition);
        EXPECT_EQ(run.quiz.CorrectAnswers3, c.subtraction);
        EXPECT_EQ(run.quiz.CorrectAnswers4, c.equation);
        EXPECT_EQ(run.quiz.AnswersDone, 1);
        EXPECT_EQ(run.quiz.k, 2);
    }
}

TEST(Exercise, AddsToTheTalliesOfTheQuiz)
{
    QuizState quiz{4, 10, 3, 2, 3, 1, 0};
    const Posed run = Pose(Example, "21 -7 -3 -10", quiz);
    EXPECT_EQ(run.quiz.CorrectAnswers, 3);
    EXPECT_EQ(run.quiz.CorrectAnswers1, 4);
    EXPECT_EQ(run.quiz.CorrectAnswers3, 2);
    EXPECT_EQ(run.quiz.CorrectAnswers4, 1);
    EXPECT_EQ(run.quiz.AnswersDone, 4);
}

TEST(Exercise, EqualOperandsSubtractToZero)
{
    const Posed run = Pose({-1, -1, -6, -6, -1, -1}, "1 -12 0 -2");
    EXPECT_EQ(run.quiz.CorrectAnswers3, 1);
    EXPECT_NE(run.output.find("\n-6 - -6 = \n"), std::string::npos);
}

// Input that ends part way leaves the quiz as it was, and nothing more is asked.
TEST(Exercise, EndOfInputStopsBeforeTheNextProblemAndJudgesNothing)
{
    struct {
        const char* replies;
        const char* lastText;
    } cases[] = {
        {"", "-3 * -7 = \n"},
        {"21", " \n-5 + -2 = \n"},
        {"21 -7 -3 ", " \nx-(-4) = -6\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replies);
        const Posed run = Pose(Example, c.replies);
        EXPECT_EQ(run.end, ExerciseEnd::InputEnded);
        const std::string last = c.lastText;
        EXPECT_EQ(run.output.substr(run.output.size() - last.size()), last);
        EXPECT_EQ(run.quiz.CorrectAnswers + run.quiz.CorrectAnswers1 +
                      run.quiz.CorrectAnswers3 + run.quiz.CorrectAnswers4,
                  0);
        EXPECT_EQ(run.quiz.AnswersDone, 0);
    }
}

TEST(Exercise, OutputThatCannotBeWrittenStopsBeforeAnyRead)
{
    ConsoleFiles console("21 -7 -3 -10");
    OutputBuffer full{open("/dev/full", O_WRONLY | O_CLOEXEC)};
    ASSERT_GE(full.fd, 0);
    QuizState quiz{};
    EXPECT_EQ(PoseExercise(Example, quiz, console.in, full), ExerciseEnd::OutputFailed);
    EXPECT_EQ(console.Unread(), "21 -7 -3 -10");
    EXPECT_EQ(quiz.AnswersDone, 0);
    close(full.fd);
}

TEST(DrawOperands, OperandsRunFromMinusTenToMinusOne)
{
    std::set<int> seen;
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::srand(seed);
        const Operands o = DrawOperands(10);
        for (int operand : {o.Num, o.Num2, o.Num3, o.Num4, o.Num7, o.Num8}) {
            ASSERT_GE(operand, -10);
            ASSERT_LE(operand, -1);
            seen.insert(operand);
        }
    }
    EXPECT_EQ(seen.size(), 10u);
}

// The six draws are made before anything is printed, in the order of the fields.
TEST(RunExercise, PosesTheOperandsDrawnInOrder)
{
    std::srand(42);
    const Operands drawn = DrawOperands(10);
    const Posed expected = Pose(drawn, "1 2 3 4");

    std::srand(42);
    ConsoleFiles console("1 2 3 4");
    QuizState quiz{};
    EXPECT_EQ(RunExercise(quiz, console.in, console.out), ExerciseEnd::Finished);
    EXPECT_EQ(console.Written(), expected.output);
}

} // namespace
