/*
 * Every text the program shows, and the lines it writes on standard error: the code
 * says which text, this file says what it reads. Change a text here and the drill,
 * the key wait, the benchmark's floor (bench/floor.c) and the tests' oracles
 * (tests/support/transcript.cpp, web/test/dialogue.mjs, which reads this file)
 * follow.
 *
 * Plain C string literals, one #define each on one line, so that C, C++ and the
 * page's tests read the same file. It sits above both layers, the drill and the
 * platform, since both show texts of it. The line end is "\n" everywhere: the Windows
 * console's text mode makes it "\r\n".
 */
#ifndef ZGJIDHE_DIALOGUE_H
#define ZGJIDHE_DIALOGUE_H

/*
 * An exercise is its number, then four problems. Each problem is its lead, an
 * operand, its sign, an operand and its end, and the learner replies after it; the
 * multiplication's lead is the exercise's heading, after the number. The
 * subtraction shows the addition's two operands again.
 */
#define DIALOGUE_PRODUCT_LEAD ".Zgjidhe :\n"
#define DIALOGUE_PRODUCT_SIGN " * "
#define DIALOGUE_PRODUCT_END " = \n"
#define DIALOGUE_SUM_LEAD " \n"
#define DIALOGUE_SUM_SIGN " + "
#define DIALOGUE_SUM_END " = \n"
#define DIALOGUE_DIFFERENCE_LEAD "\n"
#define DIALOGUE_DIFFERENCE_SIGN " - "
#define DIALOGUE_DIFFERENCE_END " = \n"
#define DIALOGUE_EQUATION_LEAD " \nx-("
#define DIALOGUE_EQUATION_SIGN ") = "
#define DIALOGUE_EQUATION_END "\n"

/* After the eighth exercise: the score's lead, the number of right replies, its end;
 * then the question, the learner's reply to it, and the question's end. */
#define DIALOGUE_SCORE_LEAD "E sakte :\n"
#define DIALOGUE_SCORE_END "\n"
#define DIALOGUE_QUESTION "A doni me vazhdu? [0=Yes][1=No]\n"
#define DIALOGUE_QUESTION_END "\n"

/* The run's end: the farewell, then, but when input has ended, the wait for one key:
 * its prompt (the words of the Windows command interpreter's PAUSE, which shows its
 * own there), the key, and the prompt's end. */
#define DIALOGUE_FAREWELL "Faliminderit!\n"
#define DIALOGUE_KEY_PROMPT "Press any key to continue . . . "
#define DIALOGUE_KEY_END "\n"

/* A failing exit writes one line on standard error, as coreutils do: the program's
 * name, ": ", what failed, and ": " and the system's reason when there is one. */
#define DIAGNOSTIC_PROGRAM "zgjidhe"
#define DIAGNOSTIC_WRITE_ERROR "write error"
#define DIAGNOSTIC_NOT_RESTORED "could not restore the terminal settings"

#endif
