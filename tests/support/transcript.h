// The tests' oracle of the dialogue: what the drill must have written, rebuilt from
// the problems it showed and the replies it was given, in the drill's own texts
// (src/dialogue.h, which the tests include for the texts they need whole). Replies
// here are whitespace-separated words: integers, or words that are no number at
// all.
#ifndef ZGJIDHE_TESTS_SUPPORT_TRANSCRIPT_H
#define ZGJIDHE_TESTS_SUPPORT_TRANSCRIPT_H

#include <cstdint>
#include <string>

struct ExpectedOutput {
    std::string text; // the whole dialogue up to and including the farewell
    bool waits;       // the farewell came after a reply, so the wait for a key follows
    bool complete;    // false when the output went astray; text then ends where it did
};

// Walks through output, taking from it only the operands of each problem (checked to
// lie in -10..-1), and builds every other byte from the replies in input: which
// problem comes next, the score, the continue question, where the run ends. lineEnd
// is "\n", or "\r\n" for a Windows console.
ExpectedOutput RebuildOutput(const std::string& output, const std::string& input,
                             const std::string& lineEnd);

// The kinds of problem, in the order an exercise poses them.
enum ProblemKind { Multiplication, Addition, Subtraction, Equation };

// A problem's texts around its two operands, as the drill shows problem kind of
// exercise number: its lead, its sign between the operands, its end.
struct Pieces {
    std::string lead;
    const char* sign;
    const char* end;
};
Pieces PiecesOf(int number, ProblemKind kind);

// Problem kind of exercise number, on its two operands as it shows them, in the
// drill's line ends; the multiplication carries the exercise's number.
std::string ProblemText(int number, ProblemKind kind, std::int32_t first,
                        std::int32_t second);

// The right result of problem kind on those operands.
std::int32_t RightResult(ProblemKind kind, std::int32_t first, std::int32_t second);

// A quiz's score of right replies, and the question whether to go on.
std::string ScoreText(int score);

// A wrong reply to a problem whose result is right, of one of the kinds a learner
// might type (a near miss, a word, a number out of range, the sign wrong), chosen by
// index so that a run of replies tries them all.
std::string WrongReply(std::int32_t right, int index);

#endif
