#include "drill/quiz.h"

#include "drill/exercise.h"
#include "drill/read_answer.h"
#include "platform/console_buffer.h"

#include <cstdint>
#include <cstdlib>

QuizEnd RunQuiz(unsigned seed, InputBuffer& in, OutputBuffer& out)
{
    std::srand(seed);
    QuizState quiz{};
    while (quiz.AnswersDone != 8) {
        const ExerciseEnd end = RunExercise(quiz, in, out);
        if (end == ExerciseEnd::InputEnded)
            return QuizEnd::InputEnded;
        if (end == ExerciseEnd::OutputFailed)
            return QuizEnd::OutputFailed;
    }

    const std::int32_t Asum = quiz.CorrectAnswers + quiz.CorrectAnswers1 +
                              quiz.CorrectAnswers3 + quiz.CorrectAnswers4;
    Append(out, "E sakte :\n");
    AppendNumber(out, Asum);
    Append(out, "\n");
    if (!Flush(out))
        return QuizEnd::OutputFailed;
    Append(out, "A doni me vazhdu? [0=Yes][1=No]\n");
    if (!Flush(out))
        return QuizEnd::OutputFailed;

    const ContinueReply reply = ReadContinueReply(in);
    if (reply == ContinueReply::EndOfInput)
        return QuizEnd::InputEnded;
    Append(out, "\n");
    if (!Flush(out))
        return QuizEnd::OutputFailed;
    return reply == ContinueReply::GoOn ? QuizEnd::AnotherQuiz : QuizEnd::Stop;
}
