#include "drill/exercise.h"

#include "drill/read_answer.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>

namespace {

// The text of one problem, put together in place so that the stream takes it in one
// piece: formatting each piece through the stream cost more than the write itself.
struct ProblemText {
    char bytes[96];
    std::size_t length = 0;
};

// Every problem's text fits with room to spare; a piece that would not fit is left out
// rather than written past the end.
ProblemText& operator<<(ProblemText& text, const char* piece)
{
    const std::size_t size = std::strlen(piece);
    if (size <= sizeof text.bytes - text.length) {
        std::memcpy(text.bytes + text.length, piece, size);
        text.length += size;
    }
    return text;
}

ProblemText& operator<<(ProblemText& text, std::int32_t number)
{
    char* end = text.bytes + sizeof text.bytes;
    const std::to_chars_result written =
        std::to_chars(text.bytes + text.length, end, number);
    if (written.ec == std::errc())
        text.length = static_cast<std::size_t>(written.ptr - text.bytes);
    return text;
}

std::int32_t DrawOperand(std::int32_t m)
{
    return std::rand() % 10 - m;
}

// Hands the text to the stream's buffer and flushes it, in one write and without the
// stream's checks for every call. A failure leaves the stream bad, as a failed flush
// does.
bool Show(const ProblemText& text, std::ostream& out)
{
    std::streambuf* buffer = out.good() ? out.rdbuf() : nullptr;
    const auto size = static_cast<std::streamsize>(text.length);
    if (buffer != nullptr && buffer->sputn(text.bytes, size) == size &&
        buffer->pubsync() == 0)
        return true;
    out.setstate(std::ios::badbit);
    return false;
}

// Shows the problem and reads its reply. False when the problem could not be written
// or input ended before a reply.
bool Ask(const ProblemText& text, std::ostream& out, std::istream& in, Reply& reply)
{
    if (!Show(text, out))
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

    ProblemText multiplication, addition, subtraction, equation;

    multiplication << quiz.k << ".Zgjidhe :\n" << o.Num << " * " << o.Num2 << " = \n";
    quiz.k += 1;
    if (!Ask(multiplication, out, in, Answer))
        return false;
    addition << " \n" << o.Num3 << " + " << o.Num4 << " = \n";
    if (!Ask(addition, out, in, Answer1))
        return false;
    subtraction << "\n" << o.Num3 << " - " << o.Num4 << " = \n";
    if (!Ask(subtraction, out, in, Answer2))
        return false;
    equation << " \nx-(" << o.Num7 << ") = " << o.Num8 << "\n";
    if (!Ask(equation, out, in, Answer4))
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
