// One exercise: a multiplication, an addition, a subtraction and an equation in x.
#ifndef ZGJIDHE_DRILL_EXERCISE_H
#define ZGJIDHE_DRILL_EXERCISE_H

#include "platform/console_buffer.h"

#include <cstdint>

// Every operand is drawn from -OperandOffset to 9 - OperandOffset: -10 to -1.
constexpr std::int32_t OperandOffset = 10;

// What a quiz keeps between its exercises; a fresh quiz is QuizState quiz{}. The
// four tallies count the right replies of each kind of problem so far.
struct QuizState {
    std::int32_t nextExercise = 1;     // the number the next exercise shows
    std::int32_t exercisesDone = 0;    // exercises whose four replies are judged
    std::int32_t rightProducts = 0;    // right multiplications
    std::int32_t rightSums = 0;        // right additions
    std::int32_t rightDifferences = 0; // right subtractions
    std::int32_t rightEquations = 0;   // right equations
};

// The six operands of an exercise, in the order they are drawn and shown.
struct Operands {
    std::int32_t multiplicand, multiplier; // multiplicand * multiplier
    std::int32_t left, right;              // left + right, and then left - right
    std::int32_t shift, value;             // the equation x-(shift) = value
};

// How an exercise ended, and within it each of its problems.
enum class ExerciseEnd {
    Finished,     // the replies due are in: an exercise's four, judged into the
                  // tallies; a problem's own, not yet judged
    InputEnded,   // input ended before a reply due; the tallies are untouched
    OutputFailed, // a problem could not be written; the tallies are untouched
};

// Draws the six operands of an exercise from rand(), in order. The generator is the
// C library's: RunQuiz seeds it with srand() at the start of each quiz, and nothing
// else draws from it, so the same seed gives the same exercises.
Operands DrawOperands();

// Poses the four problems, reads a reply after each, and only after the fourth judges
// them into the tallies.
ExerciseEnd PoseExercise(const Operands& operands, QuizState& quiz, InputBuffer& in,
                         OutputBuffer& out);

// Draws fresh operands and poses them.
ExerciseEnd RunExercise(QuizState& quiz, InputBuffer& in, OutputBuffer& out);

#endif
