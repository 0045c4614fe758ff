#include "drill/exercise.h"

#include "dialogue.h"
#include "drill/read_answer.h"
#include "platform/console_buffer.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The next draw of the C library's generator, which RunQuiz seeded with srand() at
// the start of the quiz (quiz.cpp): the seed alone decides every operand.
std::int32_t DrawOperand()
{
    return std::rand() % 10 - OperandOffset;
}

// Every problem's text is two operands set among three fixed pieces.
inline void AppendProblem(OutputBuffer& out, const char* lead, std::int32_t left,
                          const char* middle, std::int32_t right, const char* tail)
{
    Append(out, lead);
    AppendNumber(out, left);
    Append(out, middle);
    AppendNumber(out, right);
    Append(out, tail);
}

// Shows the problem put together in out and reads its reply. Finished says only
// that the reply is in, and the exercise goes on to its next problem; the reply is
// judged with the other three once all four are in.
ExerciseEnd Ask(OutputBuffer& out, InputBuffer& in, Reply& reply)
{
    if (!Flush(out))
        return ExerciseEnd::OutputFailed;
    reply = ReadAnswer(in);
    if (reply.kind == ReplyKind::EndOfInput)
        return ExerciseEnd::InputEnded;
    return ExerciseEnd::Finished;
}

// An unreadable or out-of-range reply is simply wrong.
std::int32_t Score(const Reply& reply, std::int32_t rightResult)
{
    return reply.kind == ReplyKind::Number && reply.value == rightResult ? 1 : 0;
}

} // namespace

Operands DrawOperands()
{
    Operands operands{};
    operands.multiplicand = DrawOperand();
    operands.multiplier = DrawOperand();
    operands.left = DrawOperand();
    operands.right = DrawOperand();
    operands.shift = DrawOperand();
    operands.value = DrawOperand();
    return operands;
}

ExerciseEnd PoseExercise(const Operands& o, QuizState& quiz, InputBuffer& in,
                         OutputBuffer& out)
{
    Reply product{};
    Reply sum{};
    Reply difference{};
    Reply solution{};
    ExerciseEnd end = ExerciseEnd::Finished;

    AppendNumber(out, quiz.nextExercise);
    quiz.nextExercise += 1;
    AppendProblem(out, DIALOGUE_PRODUCT_LEAD, o.multiplicand, DIALOGUE_PRODUCT_SIGN,
                  o.multiplier, DIALOGUE_PRODUCT_END);
    if ((end = Ask(out, in, product)) != ExerciseEnd::Finished)
        return end;
    AppendProblem(out, DIALOGUE_SUM_LEAD, o.left, DIALOGUE_SUM_SIGN, o.right,
                  DIALOGUE_SUM_END);
    if ((end = Ask(out, in, sum)) != ExerciseEnd::Finished)
        return end;
    AppendProblem(out, DIALOGUE_DIFFERENCE_LEAD, o.left, DIALOGUE_DIFFERENCE_SIGN,
                  o.right, DIALOGUE_DIFFERENCE_END);
    if ((end = Ask(out, in, difference)) != ExerciseEnd::Finished)
        return end;
    AppendProblem(out, DIALOGUE_EQUATION_LEAD, o.shift, DIALOGUE_EQUATION_SIGN, o.value,
                  DIALOGUE_EQUATION_END);
    if ((end = Ask(out, in, solution)) != ExerciseEnd::Finished)
        return end;

    quiz.rightProducts += Score(product, o.multiplicand * o.multiplier);
    quiz.rightSums += Score(sum, o.left + o.right);
    quiz.rightDifferences += Score(difference, o.left - o.right);
    quiz.rightEquations += Score(solution, o.value + o.shift);
    quiz.exercisesDone += 1;
    return ExerciseEnd::Finished;
}

ExerciseEnd RunExercise(QuizState& quiz, InputBuffer& in, OutputBuffer& out)
{
    return PoseExercise(DrawOperands(), quiz, in, out);
}
