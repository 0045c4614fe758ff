#include "transcript.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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
    size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    if (i == word.size())
        return false;
    std::int64_t magnitude = 0;
    for (size_t j = i; j < word.size(); ++j) {
        if (word[j] < '0' || word[j] > '9')
            return false;
        magnitude = magnitude * 10 + (word[j] - '0');
        if (magnitude > 2147483648LL)
            return false;
    }
    value = word[0] == '-' ? -magnitude : magnitude;
    return value <= 2147483647LL;
}

struct Walk {
    const std::string& output;
    const std::string& lineEnd;
    std::vector<std::string> replies;
    size_t nextReply = 0;
    ExpectedOutput expected{"", false, true};

    // Adds fixed text; false once it differs from the output.
    bool Text(const std::string& text)
    {
        expected.text += text;
        return Matches();
    }

    bool Line(const std::string& text)
    {
        return Text(text + lineEnd);
    }

    // Adds the operand the output shows at this point, if it is one.
    bool Operand(int& value)
    {
        const size_t at = expected.text.size();
        if (at + 2 > output.size() || output[at] != '-')
            return Fail();
        const bool ten = output.compare(at, 3, "-10") == 0;
        if (!ten && (output[at + 1] < '1' || output[at + 1] > '9'))
            return Fail();
        value = ten ? -10 : -(output[at + 1] - '0');
        return Text(std::to_string(value));
    }

    bool Matches()
    {
        if (output.compare(0, expected.text.size(), expected.text) == 0)
            return true;
        return Fail();
    }

    bool Fail()
    {
        expected.complete = false;
        return false;
    }

    // Takes the next reply; at the end of the replies the run ends with the farewell.
    bool Reply(std::int64_t& value, bool& readable)
    {
        if (nextReply == replies.size()) {
            Line("Faliminderit!");
            return false;
        }
        readable = ValueOf(replies[nextReply++], value);
        return true;
    }

    // One quiz; false when the run ended in it.
    bool Quiz(bool& goOn)
    {
        int score = 0;
        for (int k = 1; k <= 8; ++k) {
            int a = 0;
            int b = 0;
            int c = 0;
            int d = 0;
            int e = 0;
            int f = 0;
            std::int64_t reply[4] = {};
            bool readable[4] = {};
            if (!(Line(std::to_string(k) + ".Zgjidhe :") && Operand(a) && Text(" * ") &&
                  Operand(b) && Line(" = ") && Reply(reply[0], readable[0]) &&
                  Line(" ") && Operand(c) && Text(" + ") && Operand(d) && Line(" = ") &&
                  Reply(reply[1], readable[1]) && Line("") &&
                  Line(std::to_string(c) + " - " + std::to_string(d) + " = ") &&
                  Reply(reply[2], readable[2]) && Line(" ") && Text("x-(") &&
                  Operand(e) && Text(") = ") && Operand(f) && Line("") &&
                  Reply(reply[3], readable[3])))
                return false;
            const int right[4] = {a * b, c + d, c - d, f + e};
            for (int i = 0; i < 4; ++i)
                score += readable[i] && reply[i] == right[i] ? 1 : 0;
        }
        std::int64_t answer = 0;
        bool readable = false;
        if (!(Line("E sakte :") && Line(std::to_string(score)) &&
              Line("A doni me vazhdu? [0=Yes][1=No]") && Reply(answer, readable) &&
              Line("")))
            return false;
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
    walk.expected.waits = walk.Line("Faliminderit!");
    return walk.expected;
}

std::string WrongReply(std::int32_t right, int index)
{
    switch (index % 4) {
    case 0:
        return std::to_string(right + 1);
    case 1:
        return "abc";
    case 2:
        return "99999999999";
    default:
        return right == 0 ? "5" : std::to_string(-right); // -0 would be right
    }
}
