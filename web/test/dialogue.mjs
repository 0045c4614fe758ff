// The drill's dialogue as the page's tests expect it, rebuilt from the operands the
// program showed and the replies it was given: every text, space and line break
// the program must write, so that a lost trailing space or a wrong score fails.
// The texts are the program's own, read from src/dialogue.h.
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import { readFileSync } from 'node:fs';

export class Failure extends Error {}

// Every "#define DIALOGUE_NAME "text"" of the header, by name; a C string literal
// with the escapes the header uses is a JSON string too.
function readTexts() {
  const header = readFileSync(new URL('../../src/dialogue.h', import.meta.url), 'utf8');
  const texts = {};
  for (const [, name, literal] of header.matchAll(/^#define DIALOGUE_(\w+) ("(?:[^"\\]|\\.)*")$/gm))
    texts[name] = JSON.parse(literal);
  return texts;
}

export const texts = readTexts();
for (const name of ['PRODUCT_LEAD', 'PRODUCT_SIGN', 'PRODUCT_END', 'SUM_LEAD', 'SUM_SIGN',
  'SUM_END', 'DIFFERENCE_LEAD', 'DIFFERENCE_SIGN', 'DIFFERENCE_END', 'EQUATION_LEAD',
  'EQUATION_SIGN', 'EQUATION_END', 'SCORE_LEAD', 'SCORE_END', 'QUESTION', 'QUESTION_END',
  'FAREWELL', 'KEY_PROMPT', 'KEY_END']) {
  if (typeof texts[name] !== 'string')
    throw new Error(`src/dialogue.h has no DIALOGUE_${name}`);
}

const question = texts.QUESTION;
const farewell = texts.FAREWELL;
const wait = texts.KEY_PROMPT;

// A pattern that matches text alone.
export const literal = (text) => text.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&');
const number = '(-?\\d+)';

// The problems as the output ends with them: the multiplication, addition and
// subtraction by their signs, and the equation.
const arithmetic = [
  [texts.PRODUCT_SIGN, texts.PRODUCT_END, (a, b) => a * b],
  [texts.SUM_SIGN, texts.SUM_END, (a, b) => a + b],
  [texts.DIFFERENCE_SIGN, texts.DIFFERENCE_END, (a, b) => a - b],
  [texts.EQUATION_SIGN, texts.EQUATION_END, (a, b) => b + a],
].map(([sign, end, result]) => [new RegExp(number + literal(sign) + number + literal(end) + '$'),
  result]);

// The value of a reply as the drill reads it: white space, one sign, digits; null
// for one that is not a number.
function replyValue(text) {
  const match = /^\s*([+-]?\d+)/.exec(text);
  return match ? Number(match[1]) : null;
}

// The right reply to the last problem of the output.
export function rightReply(output) {
  for (const [pattern, result] of arithmetic) {
    const match = pattern.exec(output);
    if (match)
      return result(Number(match[1]), Number(match[2]));
  }
  throw new Failure(`the output does not end with a problem: ${JSON.stringify(output.slice(-80))}`);
}

// What the program must have written, given what it did write (for its operands)
// and the replies it read, in order. end says how the run stands after the last
// reply: 'open' (waiting for another), 'eof' (input ended there), 'wait' (at the
// wait for a key) or 'key' (the wait ended).
export function expectedOutput(output, replies, end) {
  let expected = '';
  let next = 0;
  const operand = () => {
    const match = /^-\d+/.exec(output.slice(expected.length));
    const value = match ? Number(match[0]) : NaN;
    if (!(value >= -10 && value <= -1))
      return NaN;
    expected += match[0];
    return value;
  };
  const answer = () => (next < replies.length ? replies[next++] : null);
  const ended = () => expected + (end === 'eof' ? farewell : '');

  for (;;) {
    let score = 0;
    for (let k = 1; k <= 8; k++) {
      expected += `${k}${texts.PRODUCT_LEAD}`;
      const a = operand();
      expected += texts.PRODUCT_SIGN;
      const b = operand();
      expected += texts.PRODUCT_END;
      let text = answer();
      if (text === null)
        return ended();
      score += replyValue(text) === a * b ? 1 : 0;

      expected += texts.SUM_LEAD;
      const c = operand();
      expected += texts.SUM_SIGN;
      const d = operand();
      expected += texts.SUM_END;
      if ((text = answer()) === null)
        return ended();
      score += replyValue(text) === c + d ? 1 : 0;

      expected += `${texts.DIFFERENCE_LEAD}${c}${texts.DIFFERENCE_SIGN}${d}${texts.DIFFERENCE_END}`;
      if ((text = answer()) === null)
        return ended();
      score += replyValue(text) === c - d ? 1 : 0;

      expected += texts.EQUATION_LEAD;
      const e = operand();
      expected += texts.EQUATION_SIGN;
      const f = operand();
      expected += texts.EQUATION_END;
      if ((text = answer()) === null)
        return ended();
      score += replyValue(text) === f + e ? 1 : 0;
      if ([a, b, c, d, e, f].some(Number.isNaN))
        return expected;
    }
    expected += `${texts.SCORE_LEAD}${score}${texts.SCORE_END}${question}`;
    const text = answer();
    if (text === null)
      return ended();
    expected += texts.QUESTION_END;
    if (replyValue(text) !== 0)
      return expected + farewell + wait + (end === 'key' ? texts.KEY_END : '');
  }
}
