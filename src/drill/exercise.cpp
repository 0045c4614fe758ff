#include "drill/exercise.h"

#include "drill/read_answer.h"

#include <cstdint>
#include <cstdlib>
#include <istream>
#include <ostream>

namespace {

std::int32_t DrawOperand(std::int32_t m)
{
    return std::rand() % 10 - m;
}

// Shows the problem just printed and reads its reply. False when the problem could
// not be written or input ended before a reply.
bool Ask(std::ostream& out, std::istream& in, Reply& reply)
{
    if (!out.flush())
        return false;
    reply = ReadAnswer(in);
    return reply.kind != ReplyKind::EndOfInput;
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

bool PoseExercise(const Operands& o, QuizState& quiz, std::istream& in, std::ostream& out)
{
    Reply Answer{}, Answer1{}, Answer2{}, Answer4{};

    out << quiz.k << ".Zgjidhe :\n" << o.Num << " * " << o.Num2 << " = \n";
    quiz.k += 1;
    if (!Ask(out, in, Answer))
        return false;
    out << " \n" << o.Num3 << " + " << o.Num4 << " = \n";
    if (!Ask(out, in, Answer1))
        return false;
    out << "\n" << o.Num3 << " - " << o.Num4 << " = \n";
    if (!Ask(out, in, Answer2))
        return false;
    out << " \nx-(" << o.Num7 << ") = " << o.Num8 << "\n";
    if (!Ask(out, in, Answer4))
        return false;

    quiz.CorrectAnswers += Score(Answer, o.Num * o.Num2);
    quiz.CorrectAnswers1 += Score(Answer1, o.Num3 + o.Num4);
    quiz.CorrectAnswers3 += Score(Answer2, o.Num3 - o.Num4);
    quiz.CorrectAnswers4 += Score(Answer4, o.Num8 + o.Num7);
    quiz.AnswersDone += 1;
    return true;
}

bool RunExercise(QuizState& quiz, std::istream& in, std::ostream& out)
{
    return PoseExercise(DrawOperands(quiz.m), quiz, in, out);
}
