// One exercise: a multiplication, an addition, a subtraction and an equation in x.
#ifndef ZGJIDHE_DRILL_EXERCISE_H
#define ZGJIDHE_DRILL_EXERCISE_H

#include "platform/console_buffer.h"

#include <cstdint>

// What a quiz keeps between its exercises; a fresh quiz is QuizState quiz{}.
struct QuizState {
    std::int32_t k = 1;               // number of the next exercise
    std::int32_t m = 10;              // operand offset: operands run from -m to 9 - m
    std::int32_t AnswersDone = 0;     // exercises finished
    std::int32_t CorrectAnswers = 0;  // right multiplications
    std::int32_t CorrectAnswers1 = 0; // right additions
    std::int32_t CorrectAnswers3 = 0; // right subtractions
    std::int32_t CorrectAnswers4 = 0; // right equations
};

struct Operands {
    std::int32_t Num, Num2;  // the multiplication
    std::int32_t Num3, Num4; // the addition, and the subtraction too
    std::int32_t Num7, Num8; // the equation x-(Num7) = Num8
};

// How an exercise ended, and within it each of its problems.
enum class ExerciseEnd {
    Finished,     // the replies due are in: an exercise's four, judged into the
                  // tallies; a problem's own, not yet judged
    InputEnded,   // input ended before a reply due; the tallies are untouched
    OutputFailed, // a problem could not be written; the tallies are untouched
};

// Draws the six operands of an exercise from rand(), in order.
Operands DrawOperands(std::int32_t m);

// Poses the four problems, reads a reply after each, and only after the fourth judges
// them into the tallies.
ExerciseEnd PoseExercise(const Operands& operands, QuizState& quiz, InputBuffer& in,
                         OutputBuffer& out);

// Draws fresh operands and poses them.
ExerciseEnd RunExercise(QuizState& quiz, InputBuffer& in, OutputBuffer& out);

#endif
