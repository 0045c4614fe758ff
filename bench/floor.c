/*
 * The floor for the benchmark: the drill's dialogue with nothing but what it costs
 * the machine. Plain C, the same texts (the drill's own, from src/dialogue.h) and the
 * same operands (the same rand() seeded the same way), one write(2) per point where
 * the drill flushes, one read(2) per 64 KiB of input. Replies are read as the drill
 * reads them.
 */
#include "../src/dialogue.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static char input[65536];
static size_t inputLength, inputNext;
static int inputEnded;

static char output[256];
static size_t outputLength;

static int Peek(void)
{
    if (inputNext == inputLength && !inputEnded) {
        ssize_t got = read(0, input, sizeof input);
        if (got <= 0)
            inputEnded = 1;
        else {
            inputLength = (size_t)got;
            inputNext = 0;
        }
    }
    return inputNext < inputLength ? (unsigned char)input[inputNext] : -1;
}

static int IsSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/* 1 for a reply (value set when it is a 32-bit number), 0 at the end of input. */
static int ReadReply(int64_t* value, int* readable)
{
    int c;
    while (IsSpace(c = Peek()))
        inputNext++;
    if (c < 0)
        return 0;
    int negative = c == '-';
    if (c == '-' || c == '+') {
        inputNext++;
        c = Peek();
    }
    *readable = 0;
    if (c < '0' || c > '9') {
        while ((c = Peek()) >= 0 && !IsSpace(c))
            inputNext++;
        return 1;
    }
    int64_t magnitude = 0;
    int big = 0;
    while ((c = Peek()) >= '0' && c <= '9') {
        if (!big)
            magnitude = magnitude * 10 + (c - '0');
        big |= magnitude > 2147483648LL;
        inputNext++;
    }
    *value = negative ? -magnitude : magnitude;
    *readable = !big && *value >= INT32_MIN && *value <= INT32_MAX;
    return 1;
}

static void Text(const char* text)
{
    size_t length = strlen(text);
    memcpy(output + outputLength, text, length);
    outputLength += length;
}

static void Number(int value)
{
    char digits[16];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    do
        digits[n++] = (char)('0' + magnitude % 10);
    while (magnitude /= 10);
    if (value < 0)
        output[outputLength++] = '-';
    while (n > 0)
        output[outputLength++] = digits[--n];
}

/* Output that cannot be written ends the run, as in the drill. */
static void Flush(void)
{
    if (write(1, output, outputLength) != (ssize_t)outputLength)
        exit(1);
    outputLength = 0;
}

/* Flushes the problem and reads its reply; 0 when the run must end. */
static int Ask(int right, int* score)
{
    int64_t value = 0;
    int readable = 0;
    Flush();
    if (!ReadReply(&value, &readable))
        return 0;
    *score += readable && value == right;
    return 1;
}

int main(void)
{
    int done = 0;
    while (!done) {
        srand((unsigned)time(NULL));
        int score = 0;
        for (int k = 1; k <= 8; ++k) {
            int n[6];
            for (int i = 0; i < 6; ++i)
                n[i] = rand() % 10 - 10;
            Number(k), Text(DIALOGUE_PRODUCT_LEAD), Number(n[0]);
            Text(DIALOGUE_PRODUCT_SIGN), Number(n[1]), Text(DIALOGUE_PRODUCT_END);
            if (!Ask(n[0] * n[1], &score))
                goto farewell;
            Text(DIALOGUE_SUM_LEAD), Number(n[2]), Text(DIALOGUE_SUM_SIGN), Number(n[3]);
            Text(DIALOGUE_SUM_END);
            if (!Ask(n[2] + n[3], &score))
                goto farewell;
            Text(DIALOGUE_DIFFERENCE_LEAD), Number(n[2]), Text(DIALOGUE_DIFFERENCE_SIGN);
            Number(n[3]), Text(DIALOGUE_DIFFERENCE_END);
            if (!Ask(n[2] - n[3], &score))
                goto farewell;
            Text(DIALOGUE_EQUATION_LEAD), Number(n[4]), Text(DIALOGUE_EQUATION_SIGN);
            Number(n[5]), Text(DIALOGUE_EQUATION_END);
            if (!Ask(n[5] + n[4], &score))
                goto farewell;
        }
        /* The score and the question are two flush points in the drill. */
        Text(DIALOGUE_SCORE_LEAD), Number(score), Text(DIALOGUE_SCORE_END);
        Flush();
        Text(DIALOGUE_QUESTION);
        Flush();
        int64_t value = 0;
        int readable = 0;
        if (!ReadReply(&value, &readable))
            goto farewell;
        done = !(readable && value == 0);
        Text(DIALOGUE_QUESTION_END);
        Flush();
    }
    Text(DIALOGUE_FAREWELL);
    Flush();
    Text(DIALOGUE_KEY_PROMPT);
    Flush();
    if (Peek() >= 0)
        inputNext++;
    Text(DIALOGUE_KEY_END);
    Flush();
    return 0;
farewell:
    Text(DIALOGUE_FAREWELL);
    Flush();
    return 0;
}
