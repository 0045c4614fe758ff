// Reading the learner's replies from a character stream.
#ifndef ZGJIDHE_DRILL_READ_ANSWER_H
#define ZGJIDHE_DRILL_READ_ANSWER_H

#include <cstdint>
#include <istream>

enum class ReplyKind {
    Number,     // value holds the reply
    Unreadable, // no number where one was due; its characters were dropped
    OutOfRange, // a number outside the signed 32-bit range
    EndOfInput, // input ended, or could not be read, before a reply began
};

struct Reply {
    ReplyKind kind;
    std::int32_t value; // 0 unless kind is Number
};

// Reads one reply: white space skipped, an optional sign, then decimal digits for as
// long as they last. The character after the reply stays unread for the next read.
// At end of input before a reply the stream is left failed, as operator>> leaves it.
//
// The characters are taken straight from the stream's buffer, since a stream call for
// each of them cost more than the rest of the drill's work. The buffer must report a
// failed read as the end of input, as string buffers and the console's buffer do; a
// file buffer may throw instead.
Reply ReadAnswer(std::istream& in);

// Reads the reply to "go on?" and returns the stop flag: false for 0 alone, true for
// every other reply, for an unreadable one and for the end of input.
bool ReadContinueReply(std::istream& in);

#endif
