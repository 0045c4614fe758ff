/*
 * Seeds the generator, poses exercises until eight are judged, then shows the score and asks
 * whether to go on. RunExercise keeps its tallies in the one QuizState made here. Ended input or
 * failed output returns at once, so nothing later is shown.
 */
#include "drill/quiz.h"

#include "dialogue.h"
#include "drill/exercise.h"
#include "drill/read_answer.h"
#include "platform/console_buffer.h"

#include <cstdint>
#include <cstdlib>

QuizEnd RunQuiz(unsigned seed, InputBuffer& in, OutputBuffer& out)
{
    // The only seeding of the C library's generator, from which DrawOperands
    // (exercise.cpp) takes every operand of the quiz.
    std::srand(seed);
    QuizState quiz{};
    // exercisesDone grows by one only when an exercise finishes; any other end returns from the
    // body, so the count cannot step past 8.
    while (quiz.exercisesDone != 8) {
        const ExerciseEnd end = RunExercise(quiz, in, out);
        if (end == ExerciseEnd::InputEnded)
            return QuizEnd::InputEnded;
        if (end == ExerciseEnd::OutputFailed)
            return QuizEnd::OutputFailed;
    }

    // Four tallies of at most 8 each: 32 at best.
    const std::int32_t score =
        quiz.rightProducts + quiz.rightSums + quiz.rightDifferences + quiz.rightEquations;
    Append(out, DIALOGUE_SCORE_LEAD);
    AppendNumber(out, score);
    Append(out, DIALOGUE_SCORE_END);
    if (!Flush(out))
        return QuizEnd::OutputFailed;
    Append(out, DIALOGUE_QUESTION);
    if (!Flush(out))
        return QuizEnd::OutputFailed;

    const ContinueReply reply = ReadContinueReply(in);
    if (reply == ContinueReply::EndOfInput)
        return QuizEnd::InputEnded;
    Append(out, DIALOGUE_QUESTION_END);
    if (!Flush(out))
        return QuizEnd::OutputFailed;
    return reply == ContinueReply::GoOn ? QuizEnd::AnotherQuiz : QuizEnd::Stop;
}
