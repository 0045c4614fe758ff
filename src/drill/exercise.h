// One exercise: a multiplication, an addition, a subtraction and an equation in x.
#ifndef ZGJIDHE_DRILL_EXERCISE_H
#define ZGJIDHE_DRILL_EXERCISE_H

#include <cstdint>
#include <istream>
#include <ostream>

// What a quiz keeps between its exercises; set afresh for every quiz.
struct QuizState {
    std::int32_t k;               // number of the next exercise, from 1
    std::int32_t m;               // operand offset: operands run from -m to 9 - m
    std::int32_t AnswersDone;     // exercises finished
    std::int32_t CorrectAnswers;  // right multiplications
    std::int32_t CorrectAnswers1; // right additions
    std::int32_t CorrectAnswers3; // right subtractions
    std::int32_t CorrectAnswers4; // right equations
};

struct Operands {
    std::int32_t Num, Num2;  // the multiplication
    std::int32_t Num3, Num4; // the addition, and the subtraction too
    std::int32_t Num7, Num8; // the equation x-(Num7) = Num8
};

// Draws the six operands of an exercise from rand(), in order.
Operands DrawOperands(std::int32_t m);

// Poses the four problems, reads a reply after each, and only after the fourth judges
// them into the tallies. Returns false, with the tallies untouched, when input ended
// or output could not be written before the exercise was over.
bool PoseExercise(const Operands& operands, QuizState& quiz, std::istream& in,
                  std::ostream& out);

// Draws fresh operands and poses them.
bool RunExercise(QuizState& quiz, std::istream& in, std::ostream& out);

#endif
