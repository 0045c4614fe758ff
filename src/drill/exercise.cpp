#include "drill/exercise.h"

#include "drill/read_answer.h"
#include "platform/console_buffer.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::int32_t DrawOperand(std::int32_t m)
{
    return std::rand() % 10 - m;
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

Operands DrawOperands(std::int32_t m)
{
    Operands operands{};
    operands.Num = DrawOperand(m);
    operands.Num2 = DrawOperand(m);
    operands.Num3 = DrawOperand(m);
    operands.Num4 = DrawOperand(m);
    operands.Num7 = DrawOperand(m);
    operands.Num8 = DrawOperand(m);
    return operands;
}

ExerciseEnd PoseExercise(const Operands& o, QuizState& quiz, InputBuffer& in,
                         OutputBuffer& out)
{
    Reply Answer{};
    Reply Answer1{};
    Reply Answer2{};
    Reply Answer4{};
    ExerciseEnd end = ExerciseEnd::Finished;

    AppendNumber(out, quiz.k);
    quiz.k += 1;
    AppendProblem(out, ".Zgjidhe :\n", o.Num, " * ", o.Num2, " = \n");
    if ((end = Ask(out, in, Answer)) != ExerciseEnd::Finished)
        return end;
    AppendProblem(out, " \n", o.Num3, " + ", o.Num4, " = \n");
    if ((end = Ask(out, in, Answer1)) != ExerciseEnd::Finished)
        return end;
    AppendProblem(out, "\n", o.Num3, " - ", o.Num4, " = \n");
    if ((end = Ask(out, in, Answer2)) != ExerciseEnd::Finished)
        return end;
    AppendProblem(out, " \nx-(", o.Num7, ") = ", o.Num8, "\n");
    if ((end = Ask(out, in, Answer4)) != ExerciseEnd::Finished)
        return end;

    quiz.CorrectAnswers += Score(Answer, o.Num * o.Num2);
    quiz.CorrectAnswers1 += Score(Answer1, o.Num3 + o.Num4);
    quiz.CorrectAnswers3 += Score(Answer2, o.Num3 - o.Num4);
    quiz.CorrectAnswers4 += Score(Answer4, o.Num8 + o.Num7);
    quiz.AnswersDone += 1;
    return ExerciseEnd::Finished;
}

ExerciseEnd RunExercise(QuizState& quiz, InputBuffer& in, OutputBuffer& out)
{
    return PoseExercise(DrawOperands(quiz.m), quiz, in, out);
}
