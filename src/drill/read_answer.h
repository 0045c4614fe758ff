// Reading the learner's replies from the console's input buffer.
#ifndef ZGJIDHE_DRILL_READ_ANSWER_H
#define ZGJIDHE_DRILL_READ_ANSWER_H

#include "platform/console_buffer.h"

#include <cstdint>

enum class ReplyKind {
    Number,     // value holds the reply
    Unreadable, // no number where one was due; its word was dropped
    OutOfRange, // a number outside the signed 32-bit range
    EndOfInput, // input ended, or could not be read, before a reply began
};

struct Reply {
    ReplyKind kind;
    std::int32_t value; // 0 unless kind is Number
};

// Reads one reply: white space skipped, an optional sign, then decimal digits for as
// long as they last. The byte after the reply stays unread for the next read.
Reply ReadAnswer(InputBuffer& in);

enum class ContinueReply {
    GoOn,       // the reply 0
    Stop,       // any other reply, an unreadable or out-of-range one included
    EndOfInput, // input ended, or could not be read, before a reply began
};

// Reads the reply to "go on?" as ReadAnswer reads a reply.
ContinueReply ReadContinueReply(InputBuffer& in);

#endif
