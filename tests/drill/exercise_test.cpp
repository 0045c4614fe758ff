#include "drill/exercise.h"

#include "support/console_files.h"
#include "support/transcript.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// The operands of the exercise the learner sees in the drill's own example.
const Operands Example{-3, -7, -5, -2, -4, -6};

struct Posed {
    ExerciseEnd end;
    QuizState quiz;
    std::string output;
};

// The exercise numbered number on operands, as the drill must show it.
std::string Shown(int number, const Operands& o)
{
    return ProblemText(number, Multiplication, o.multiplicand, o.multiplier) +
           ProblemText(number, Addition, o.left, o.right) +
           ProblemText(number, Subtraction, o.left, o.right) +
           ProblemText(number, Equation, o.shift, o.value);
}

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
    EXPECT_EQ(run.output, Shown(1, Example));
}

TEST(Exercise, HeadCarriesTheExerciseNumber)
{
    QuizState quiz{};
    quiz.nextExercise = 8;
    const Operands operands{-10, -1, -1, -1, -10, -10};
    const Posed run = Pose(operands, "10 -2 0 -20", quiz);
    EXPECT_EQ(run.output, Shown(8, operands));
    EXPECT_EQ(run.quiz.nextExercise, 9);
    EXPECT_EQ(run.quiz.exercisesDone, 1);
}

// The right replies of the quiz so far: multiplications, additions, subtractions and
// equations.
using Tallies = std::array<int, 4>;

Tallies TalliesOf(const QuizState& quiz)
{
    return {quiz.rightProducts, quiz.rightSums, quiz.rightDifferences,
            quiz.rightEquations};
}

TEST(Exercise, EachReplyIsJudgedAgainstItsOwnProblem)
{
    const struct {
        const char* replies;
        Tallies right;
    } cases[] = {
        {"21 -7 -3 -10", {1, 1, 1, 1}},
        {"0 0 0 0", {0, 0, 0, 0}},
        {"21 0 0 0", {1, 0, 0, 0}},
        {"0 -7 0 0", {0, 1, 0, 0}},
        {"0 0 -3 0", {0, 0, 1, 0}},
        {"0 0 0 -10", {0, 0, 0, 1}},
        // Each reply right for another problem of the exercise.
        {"-7 -3 -10 21", {0, 0, 0, 0}},
        {"-10 21 -7 -3", {0, 0, 0, 0}},
        // The subtraction's operands swapped, and the equation solved as value - shift.
        {"-21 -7 3 -2", {0, 1, 0, 0}},
        // Replies that cannot be numbers, or cannot be 32-bit ones, are wrong.
        {"x21 +-7 -3 4294967286", {0, 0, 1, 0}},
        {"+21\n\n-7\t-03 -0010", {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replies);
        const Posed run = Pose(Example, c.replies);
        ASSERT_EQ(run.end, ExerciseEnd::Finished);
        EXPECT_EQ(TalliesOf(run.quiz), c.right);
        EXPECT_EQ(run.quiz.exercisesDone, 1);
        EXPECT_EQ(run.quiz.nextExercise, 2);
    }
}

TEST(Exercise, AddsToTheTalliesOfTheQuiz)
{
    QuizState quiz{4, 3, 2, 3, 1, 0};
    const Posed run = Pose(Example, "21 -7 -3 -10", quiz);
    EXPECT_EQ(TalliesOf(run.quiz), (Tallies{3, 4, 2, 1}));
    EXPECT_EQ(run.quiz.exercisesDone, 4);
    EXPECT_EQ(run.quiz.nextExercise, 5);
}

// The one right result 0 the drill draws: equal operands subtracted. Only a number
// that is 0 is right there; a reply that is no number, or too large, never is.
TEST(Exercise, EqualOperandsSubtractToZero)
{
    const struct {
        const char* replies;
        int right; // the subtraction's tally; the other three replies are right
    } cases[] = {
        {"1 -12 0 -2", 1},  {"1 -12 -0 -2", 1}, {"1 -12 x -2", 0},
        {"1 -12 - -2", 0},  {"1 -12 +x -2", 0}, {"1 -12 99999999999 -2", 0},
        {"1 -12 -1 -2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replies);
        const Posed run = Pose({-1, -1, -6, -6, -1, -1}, c.replies);
        EXPECT_EQ(TalliesOf(run.quiz), (Tallies{1, 1, c.right, 1}));
        EXPECT_NE(run.output.find(ProblemText(1, Subtraction, -6, -6)),
                  std::string::npos);
    }
}

// Operands the drill never draws, so that every problem's right result is 0: a reply
// that is no number, or no 32-bit one, is wrong on every kind of problem.
TEST(Exercise, AReplyThatIsNoNumberIsNeverRight)
{
    const Operands zeros{0, -5, 0, 0, -3, 3};
    const struct {
        const char* replies;
        Tallies right;
    } cases[] = {
        {"0 0 0 0", {1, 1, 1, 1}},
        {"-0 +0 000 -00", {1, 1, 1, 1}},
        {"x - + abc", {0, 0, 0, 0}},
        {"4294967296 -2147483649 2147483648 99999999999", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replies);
        const Posed run = Pose(zeros, c.replies);
        ASSERT_EQ(run.end, ExerciseEnd::Finished);
        EXPECT_EQ(TalliesOf(run.quiz), c.right);
    }
}

// Input that ends part way leaves the quiz as it was, and nothing more is asked.
TEST(Exercise, EndOfInputStopsBeforeTheNextProblemAndJudgesNothing)
{
    const struct {
        const char* replies;
        std::string lastText;
    } cases[] = {
        {"", ProblemText(1, Multiplication, -3, -7)},
        {"21", ProblemText(1, Addition, -5, -2)},
        {"21 -7 -3 ", ProblemText(1, Equation, -4, -6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replies);
        const Posed run = Pose(Example, c.replies);
        EXPECT_EQ(run.end, ExerciseEnd::InputEnded);
        const std::string& last = c.lastText;
        ASSERT_GE(run.output.size(), last.size());
        EXPECT_EQ(run.output.substr(run.output.size() - last.size()), last);
        EXPECT_EQ(TalliesOf(run.quiz), (Tallies{0, 0, 0, 0}));
        EXPECT_EQ(run.quiz.exercisesDone, 0);
    }
}

TEST(Exercise, OutputThatCannotBeWrittenStopsBeforeAnyRead)
{
    ConsoleFiles console("21 -7 -3 -10");
    OutputBuffer full{UnwritableDescriptor()};
    QuizState quiz{};
    EXPECT_EQ(PoseExercise(Example, quiz, console.in, full), ExerciseEnd::OutputFailed);
    EXPECT_EQ(console.Unread(), "21 -7 -3 -10");
    EXPECT_EQ(quiz.exercisesDone, 0);
    CloseDescriptor(full.fd);
}

TEST(DrawOperands, OperandsRunFromMinusTenToMinusOne)
{
    std::set<int> seen;
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::srand(seed);
        const Operands o = DrawOperands();
        for (int operand :
             {o.multiplicand, o.multiplier, o.left, o.right, o.shift, o.value}) {
            ASSERT_GE(operand, -10);
            ASSERT_LE(operand, -1);
            seen.insert(operand);
        }
    }
    EXPECT_EQ(seen.size(), 10u);
}

// The operands come from the generator alone, six draws an exercise: after the same
// seed, the same exercise, and the next exercise begins with the seventh draw.
TEST(RunExercise, PosesTheNextSixDrawsOfTheGenerator)
{
    for (unsigned seed : {1u, 42u, 2026u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const Operands drawn = DrawOperands();
        const int seventh = std::rand();
        std::srand(seed);
        for (int draw = 0; draw < 6; ++draw)
            (void)std::rand();
        EXPECT_EQ(std::rand(), seventh);

        std::srand(seed);
        ConsoleFiles console("1 2 3 4");
        QuizState quiz{};
        EXPECT_EQ(RunExercise(quiz, console.in, console.out), ExerciseEnd::Finished);
        EXPECT_EQ(console.Written(), Shown(1, drawn));
        EXPECT_EQ(std::rand(), seventh);
    }
}

} // namespace
