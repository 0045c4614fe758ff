// The drill's dialogue as the page's tests expect it, rebuilt from the operands the
// program showed and the replies it was given: every text, space and line break
// the program must write, so that a lost trailing space or a wrong score fails.
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

export class Failure extends Error {}

const question = 'A doni me vazhdu? [0=Yes][1=No]\n';
const farewell = 'Faliminderit!\n';
const wait = 'Press any key to continue . . . ';

// The value of a reply as the drill reads it: white space, one sign, digits; null
// for one that is not a number.
function replyValue(text) {
  const match = /^\s*([+-]?\d+)/.exec(text);
  return match ? Number(match[1]) : null;
}

// The right reply to the last problem of the output.
export function rightReply(output) {
  let match = /(-?\d+) ([*+-]) (-?\d+) = \n$/.exec(output);
  if (match) {
    const [a, b] = [Number(match[1]), Number(match[3])];
    return match[2] === '*' ? a * b : match[2] === '+' ? a + b : a - b;
  }
  match = /x-\((-?\d+)\) = (-?\d+)\n$/.exec(output);
  if (match)
    return Number(match[2]) + Number(match[1]);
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
      expected += `${k}.Zgjidhe :\n`;
      const a = operand();
      expected += ' * ';
      const b = operand();
      expected += ' = \n';
      let text = answer();
      if (text === null)
        return ended();
      score += replyValue(text) === a * b ? 1 : 0;

      expected += ' \n';
      const c = operand();
      expected += ' + ';
      const d = operand();
      expected += ' = \n';
      if ((text = answer()) === null)
        return ended();
      score += replyValue(text) === c + d ? 1 : 0;

      expected += `\n${c} - ${d} = \n`;
      if ((text = answer()) === null)
        return ended();
      score += replyValue(text) === c - d ? 1 : 0;

      expected += ' \nx-(';
      const e = operand();
      expected += ') = ';
      const f = operand();
      expected += '\n';
      if ((text = answer()) === null)
        return ended();
      score += replyValue(text) === f + e ? 1 : 0;
      if ([a, b, c, d, e, f].some(Number.isNaN))
        return expected;
    }
    expected += `E sakte :\n${score}\n${question}`;
    const text = answer();
    if (text === null)
      return ended();
    expected += '\n';
    if (replyValue(text) !== 0)
      return expected + farewell + wait + (end === 'key' ? '\n' : '');
  }
}
