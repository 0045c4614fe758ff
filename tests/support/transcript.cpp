/*
 * Rebuilds the text a drill session should have shown, from the replies it was given and the
 * operands found in its actual output. A Walk grows the expected text piece by piece and compares
 * it with the output after each piece, so an operand is read just where the matched text ends.
 * Replies are taken in order, one per question, and decide the score and whether another quiz
 * follows. The functions at the end supply the wording, right results and deliberately wrong
 * replies.
 */
#include "transcript.h"

#include "dialogue.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Splits at white space whatever the line layout, so blank lines yield no reply and two numbers on
// one line are two replies.
std::vector<std::string> Words(const std::string& input)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : input) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The word's value when it is a whole signed 32-bit integer.
bool ValueOf(const std::string& word, std::int64_t& value)
{
    // A lone sign has no digits after it and is refused here, as an empty word would be.
    size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    if (i == word.size())
        return false;
    std::int64_t magnitude = 0;
    for (size_t j = i; j < word.size(); ++j) {
        if (word[j] < '0' || word[j] > '9')
            return false;
        magnitude = magnitude * 10 + (word[j] - '0');
        // Checked after each digit, so a long run of digits cannot overflow the 64-bit magnitude.
        // The bound is one above the largest positive value, to let -2147483648 through; the last
        // line then refuses 2147483648 without a minus.
        if (magnitude > 2147483648LL)
            return false;
    }
    value = word[0] == '-' ? -magnitude : magnitude;
    return value <= 2147483647LL;
}

// The step methods return false when the walk must stop, either at a mismatch or because the
// replies ran out; expected.complete tells the two apart. It holds references, so the output and
// line end must outlive it.
struct Walk {
    const std::string& output;
    const std::string& lineEnd;
    std::vector<std::string> replies;
    size_t nextReply = 0;
    ExpectedOutput expected{"", false, true};

    // Adds text of the drill's own, its line ends as the console shows them; false
    // once it differs from the output.
    bool Text(const std::string& text)
    {
        for (char c : text)
            if (c == '\n')
                expected.text += lineEnd;
            else
                expected.text += c;
        return Matches();
    }

    // Adds the operand the output shows at this point, if it is one.
    bool Operand(std::int32_t& value)
    {
        const size_t at = expected.text.size();
        if (at + 2 > output.size() || output[at] != '-')
            return Fail();
        // Tested before the single digits, since "-1" also begins "-10". Operands run from -10 to
        // -1; for "-12" this takes -1, and the piece that follows then fails to match.
        const bool ten = output.compare(at, 3, "-10") == 0;
        if (!ten && (output[at + 1] < '1' || output[at + 1] > '9'))
            return Fail();
        value = ten ? -10 : -(output[at + 1] - '0');
        return Text(std::to_string(value));
    }

    bool Matches()
    {
        // An output cut short fails too, as its prefix is then shorter than the expected text.
        if (output.compare(0, expected.text.size(), expected.text) == 0)
            return true;
        return Fail();
    }

    // The expected text keeps the piece that did not match, so a caller can show it beside the
    // output.
    bool Fail()
    {
        expected.complete = false;
        return false;
    }

    // Takes the next reply; at the end of the replies the run ends with the farewell.
    bool Reply(std::int64_t& value, bool& readable)
    {
        if (nextReply == replies.size()) {
            // The result can be dropped: a farewell that differs has already cleared
            // expected.complete, and the run stops either way.
            Text(DIALOGUE_FAREWELL);
            return false;
        }
        readable = ValueOf(replies[nextReply++], value);
        return true;
    }

    // Shows problem kind of exercise number, its operands taken from the output but
    // the subtraction's, which are the addition's again, and reads its reply; adds 1
    // to score for a right one. False when the run ended there.
    bool Problem(int number, ProblemKind kind, std::int32_t& first, std::int32_t& second,
                 int& score)
    {
        std::int64_t reply = 0;
        bool readable = false;
        const Pieces pieces = PiecesOf(number, kind);
        if (kind == Subtraction) {
            if (!Text(ProblemText(number, kind, first, second)))
                return false;
        } else if (!(Text(pieces.lead) && Operand(first) && Text(pieces.sign) &&
                     Operand(second) && Text(pieces.end))) {
            return false;
        }
        if (!Reply(reply, readable))
            return false;
        // An unreadable reply still uses up its turn but scores nothing.
        score += readable && reply == RightResult(kind, first, second) ? 1 : 0;
        return true;
    }

    // One quiz; false when the run ended in it.
    bool Quiz(bool& goOn)
    {
        int score = 0;
        for (int number = 1; number <= 8; ++number) {
            std::int32_t multiplicand = 0;
            std::int32_t multiplier = 0;
            // Shared by the addition and the subtraction: the first fills them from the output,
            // the second reuses them.
            std::int32_t left = 0;
            std::int32_t right = 0;
            std::int32_t shift = 0;
            std::int32_t value = 0;
            if (!(Problem(number, Multiplication, multiplicand, multiplier, score) &&
                  Problem(number, Addition, left, right, score) &&
                  Problem(number, Subtraction, left, right, score) &&
                  Problem(number, Equation, shift, value, score)))
                return false;
        }
        std::int64_t answer = 0;
        bool readable = false;
        if (!(Text(ScoreText(score)) && Reply(answer, readable) &&
              Text(DIALOGUE_QUESTION_END)))
            return false;
        // Only a readable zero starts another quiz; "00" counts, while "abc" or 1 leads to the
        // farewell.
        goOn = readable && answer == 0;
        return true;
    }
};

} // namespace

ExpectedOutput RebuildOutput(const std::string& output, const std::string& input,
                             const std::string& lineEnd)
{
    Walk walk{output, lineEnd, Words(input)};
    bool goOn = true;
    while (goOn)
        if (!walk.Quiz(goOn))
            return walk.expected;
    // Reached only when the last question was answered, not when input ended, so a wait is
    // expected only here and only if the farewell matches.
    walk.expected.waits = walk.Text(DIALOGUE_FAREWELL);
    return walk.expected;
}

// Split around the operands so that the walk can read them from the output between pieces. Only
// the multiplication, first of each exercise, shows the number.
Pieces PiecesOf(int number, ProblemKind kind)
{
    switch (kind) {
    case Multiplication:
        return {std::to_string(number) + DIALOGUE_PRODUCT_LEAD, DIALOGUE_PRODUCT_SIGN,
                DIALOGUE_PRODUCT_END};
    case Addition:
        return {DIALOGUE_SUM_LEAD, DIALOGUE_SUM_SIGN, DIALOGUE_SUM_END};
    case Subtraction:
        return {DIALOGUE_DIFFERENCE_LEAD, DIALOGUE_DIFFERENCE_SIGN,
                DIALOGUE_DIFFERENCE_END};
    default:
        return {DIALOGUE_EQUATION_LEAD, DIALOGUE_EQUATION_SIGN, DIALOGUE_EQUATION_END};
    }
}

std::string ProblemText(int number, ProblemKind kind, std::int32_t first,
                        std::int32_t second)
{
    const Pieces pieces = PiecesOf(number, kind);
    return pieces.lead + std::to_string(first) + pieces.sign + std::to_string(second) +
           pieces.end;
}

std::int32_t RightResult(ProblemKind kind, std::int32_t first, std::int32_t second)
{
    switch (kind) {
    case Multiplication:
        return first * second;
    case Addition:
        return first + second;
    case Subtraction:
        return first - second;
    default: // x-(first) = second
        // With first -3 and second -4, x is -7, as -7-(-3) is -4.
        return second + first;
    }
}

// Stops short of the question's end, which is expected only once a reply has been taken.
std::string ScoreText(int score)
{
    return DIALOGUE_SCORE_LEAD + std::to_string(score) + DIALOGUE_SCORE_END +
           DIALOGUE_QUESTION;
}

std::string WrongReply(std::int32_t right, int index)
{
    switch (index % 4) {
    case 0:
        return std::to_string(right + 1);
    case 1:
        return "abc";
    case 2:
        // Too large for 32 bits, so ValueOf refuses it.
        return "99999999999";
    default:
        return right == 0 ? "5" : std::to_string(-right); // -0 would be right
    }
}
