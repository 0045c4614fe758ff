#include "drill/exercise.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

namespace {

QuizState NewQuiz()
{
    return QuizState{1, 10, 0, 0, 0, 0, 0};
}

// The operands of the exercise the learner sees in the drill's own example.
const Operands Example{-3, -7, -5, -2, -4, -6};

struct Posed {
    bool finished;
    QuizState quiz;
    std::string output;
};

Posed Pose(const Operands& operands, const std::string& replies,
           QuizState quiz = NewQuiz())
{
    std::istringstream in(replies);
    std::ostringstream out;
    const bool finished = PoseExercise(operands, quiz, in, out);
    return {finished, quiz, out.str()};
}

TEST(Exercise, PrintsTheFourProblemsInOrder)
{
    const Posed run = Pose(Example, "21 -7 -3 -10");
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.output, "1.Zgjidhe :\n-3 * -7 = \n"
                          " \n-5 + -2 = \n"
                          "\n-5 - -2 = \n"
                          " \nx-(-4) = -6\n");
}

TEST(Exercise, HeadCarriesTheExerciseNumber)
{
    QuizState quiz = NewQuiz();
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
        ASSERT_TRUE(run.finished);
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
        EXPECT_FALSE(run.finished);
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
    std::istringstream in("21 -7 -3 -10");
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    QuizState quiz = NewQuiz();
    EXPECT_FALSE(PoseExercise(Example, quiz, in, out));
    EXPECT_EQ(in.tellg(), 0);
    EXPECT_EQ(quiz.AnswersDone, 0);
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
    std::istringstream in("1 2 3 4");
    std::ostringstream out;
    QuizState quiz = NewQuiz();
    EXPECT_TRUE(RunExercise(quiz, in, out));
    EXPECT_EQ(out.str(), expected.output);
}

} // namespace
