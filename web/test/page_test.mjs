// The page driven as a learner drives it, in one browser engine: the test reads the
// problems from the transcript the page shows, types or taps its replies, and judges
// the drill by what the page shows. The program's own output, gathered from the
// transcript, must be the drill's dialogue byte for byte, trailing spaces and all
// (dialogue.mjs rebuilds it from the operands shown and the replies given). The page
// is served on 127.0.0.1 with a strict Content-Security-Policy, and opened from
// file:// too; any error on the page, and any request that leaves the machine, fails
// the test. Every engine also keeps the page for a lesson of 40 quizzes, typed and
// pasted (lesson.mjs measures it inside the page): a reply at quiz 40 costs no more
// than twice one at quiz 1, pasted blocks take a time that grows with them, and the
// whole of it is the dialogue byte for byte, though the log keeps only its end.
//
//   node page_test.mjs PAGE_FOLDER OUTPUT_FOLDER chromium|firefox|webkit
//
// chromium: Debian's chromium through puppeteer-core, and there also phones and a
// tablet (touch, the keypad, replies as text alone and as IME compositions, a
// system keyboard over part of the window), 320 px and 400 % zoom, offline after
// one visit, updates on python3's http.server from files with old dates, the focus
// after "Tastiera", 20 empty Enters on a phone, a megabyte pasted, and axe-core in
// both colour schemes. firefox: Debian's firefox-esr
// (its real binary) through puppeteer-core over WebDriver BiDi. webkit: WebKitGTK's
// MiniBrowser through its WebKitWebDriver and selenium-webdriver, under xvfb-run
// when there is no display. A browser that is not installed skips the test
// ("skipped: ..."), saying what to install. Screenshots go to OUTPUT_FOLDER.
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { expectedOutput, literal, rightReply, texts, Failure } from './dialogue.mjs';
import { blockState, lowMean, pasteInto, quizLines, replyCost, watchQuizzes } from './lesson.mjs';
import { serve } from './serve.mjs';

const [pageFolder, outputFolder] = process.argv.slice(2, 4).map((arg) => path.resolve(arg));
const engine = process.argv[4];
if (!outputFolder || !['chromium', 'firefox', 'webkit'].includes(engine)) {
  console.error('usage: node page_test.mjs PAGE_FOLDER OUTPUT_FOLDER chromium|firefox|webkit');
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function check(condition, message) {
  if (!condition)
    throw new Failure(message);
}

function skip(message) {
  console.log(`skipped: ${message}`);
  process.exit(0);
}

// ---- What the page shows, read inside the page ----

// Kept free of outer names: it is sent into the page as source. The log keeps only
// its last few quizzes, so what it has shown of the run is gathered as it comes, by
// a watcher put into the page the first time: each write and echo once, in order,
// the kept and the let go; a log emptied whole is a new run. It also counts the
// nodes of the live region that hold more than one problem, which a screen reader
// would announce lumped together.
function pageState() {
  const transcript = document.getElementById('transcript');
  const said = document.getElementById('said');
  let seen = window.zgjidheSeen;
  const take = (node) => {
    if (!(node instanceof Element))
      return;
    const spans = node.matches('.out, .echo') ? [node] : node.querySelectorAll('.out, .echo');
    for (const span of spans) {
      if (seen.marked.has(span))
        continue;
      seen.marked.add(span);
      const text = span.textContent;
      seen[span.className] += text;
      seen.all += text;
      seen.nodes++;
    }
  };
  // What a screen reader is given to speak: one write of the program a node.
  const spoken = (node) => {
    if ((node.textContent.match(/ = /g) ?? []).length > 1)
      seen.lumped++;
  };
  const reset = () => Object.assign(seen, { out: '', echo: '', all: '', nodes: 0, lumped: 0 });
  const changes = (records) => {
    for (const record of records) {
      if (record.target === transcript && record.removedNodes.length &&
          !record.previousSibling && !record.nextSibling)
        reset();
      record.addedNodes.forEach(record.target === said ? spoken : take);
    }
  };
  if (!seen) {
    seen = window.zgjidheSeen = { marked: new WeakSet() };
    reset();
    seen.watcher = new MutationObserver(changes);
    seen.watcher.observe(transcript, { childList: true, subtree: true });
    seen.watcher.observe(said, { childList: true });
    take(transcript);
  }
  changes(seen.watcher.takeRecords());
  const field = document.getElementById('reply');
  const shown = (id) => !document.getElementById(id).hidden;
  return {
    out: seen.out,
    echo: seen.echo,
    all: seen.all,
    nodes: seen.nodes,
    lumped: seen.lumped,
    // What the log holds now.
    kept: transcript.querySelectorAll('.out, .echo').length,
    status: document.getElementById('status').textContent,
    fieldShown: shown('line'),
    goShown: shown('go'),
    keypadShown: shown('keypad'),
    keysShown: shown('keys'),
    field: field.value,
    focused: document.activeElement ? document.activeElement.id : '',
    problem: document.getElementById('problem').textContent,
  };
}

const problemAtEnd = /(?:^|\n)(?:-?\d+ [*+-] -?\d+ = |x-\(-?\d+\) = -?\d+)\n$/;
const questionAtEnd = new RegExp(literal('\n' + texts.QUESTION) + '$');
const waitAtEnd = new RegExp(literal('\n' + texts.FAREWELL + texts.KEY_PROMPT) + '$');
// The score and the question after it, for a score given.
const scoreAtEnd = (score) => '\n' + texts.SCORE_LEAD + score + texts.SCORE_END + texts.QUESTION;
// Exercise n's heading and its multiplication at the end of the output, after what
// is given: '^' (the start of the output) or '\n'.
const productAtEnd = (n, after) => new RegExp((after === '^' ? '^' : '\n') +
  literal(n + texts.PRODUCT_LEAD) + '-?\\d+' + literal(texts.PRODUCT_SIGN) + '-?\\d+' +
  literal(texts.PRODUCT_END) + '$');

// Waits until what the page shows meets a condition; gives it then.
async function until(page, what, condition, timeout = 5000) {
  const deadline = Date.now() + timeout;
  let state;
  for (;;) {
    state = await page.eval(pageState);
    if (condition(state))
      return state;
    if (Date.now() > deadline)
      throw new Failure(`waiting for ${what}; the transcript ends:\n` +
                        JSON.stringify(state.all.slice(-300)) + `\nstatus: "${state.status}"`);
    await sleep(15);
  }
}

// The program's output grown since before and ending as pattern says.
const after = (page, before, pattern, what) => until(page, what,
  (state) => state.out.length > before.out.length && pattern.test(state.out));
const nextProblem = (page, before) => after(page, before, problemAtEnd, 'the next problem');

// What one run was given, to rebuild the dialogue it must print: the reply to each
// question in order, and each line handed over as the transcript must echo it.
function newRecord() {
  return { replies: [], lines: '' };
}

function checkDialogue(state, record, end) {
  const expected = expectedOutput(state.out, record.replies, end);
  if (expected !== state.out) {
    let at = 0;
    while (expected[at] === state.out[at])
      at++;
    throw new Failure(`the program's output differs at byte ${at}:\n` +
                      `expected ${JSON.stringify(expected.slice(at - 60, at + 60))}\n` +
                      `shown    ${JSON.stringify(state.out.slice(at - 60, at + 60))}`);
  }
  check(state.lumped === 0, `${state.lumped} nodes spoken hold more than one problem`);
  check(state.echo === record.lines,
        `the echoed lines differ:\n${JSON.stringify(state.echo.slice(-200))}\n` +
        `${JSON.stringify(record.lines.slice(-200))}`);
}

// ---- Scenarios every engine runs ----

// The first problem of a run: the head of exercise 1 over a multiplication, the
// field focused and described by the problem, and nothing more.
async function firstProblem(page) {
  const state = await until(page, 'the first problem',
    (s) => productAtEnd(1, '^').test(s.out));
  check(state.focused === 'reply', `the field does not have the focus (${state.focused})`);
  check(state.problem === state.out.split('\n')[1].trim(),
        `the field is described by "${state.problem}"`);
  return state;
}

// Types a reply and Enter; checks it is echoed right below its problem.
async function reply(page, before, record, text, pattern = problemAtEnd) {
  await page.type(text + '\n');
  record.replies.push(text);
  record.lines += text + '\n';
  const state = await after(page, before, pattern, `what follows the reply "${text}"`);
  check(state.all.startsWith(before.all + text + '\n'),
        `the reply "${text}" is not echoed below its problem`);
  return state;
}

// A quiz answered right and wrong by turns. One right reply is typed over a wrong
// start and put right with Backspace (Backspace in an empty field first); one
// wrong reply is a word.
async function quizByTurns(page, state, record) {
  for (let n = 0; n < 32; n++) {
    const answer = rightReply(state.out);
    let text = String(n % 2 === 0 ? answer : answer + 1);
    if (n === 1)
      text = 'abc';
    if (n === 2) {
      await page.press('Backspace');
      await page.type('77');
      await page.press('Backspace');
      await page.press('Backspace');
    }
    state = await reply(page, state, record, text, n === 31 ? questionAtEnd : problemAtEnd);
    if (n % 4 === 3 && n !== 31)
      check(state.out.endsWith(`\n${(n + 1) / 4 + 1}${texts.PRODUCT_LEAD}` + state.out.split('\n').at(-2) + '\n'),
            'the next exercise is not numbered on');
  }
  check(state.out.endsWith(scoreAtEnd(16)),
        'the score is not 16');
  return state;
}

// 0 goes on: a new quiz numbered from 1. Its first exercise is answered by one
// pasted block of four lines (the multiplication right, the three others 99,
// never right), its second by typing ahead (the multiplication right and the
// addition 99 typed at once), the subtraction after them in a pasted line of
// 200,000 spaces and the right reply, longer than one read of the program and put
// into the log in pieces of two sizes; the rest right.
// The score is 28.
async function secondQuiz(page, state, record) {
  state = await reply(page, state, record, '0');
  check(state.out.endsWith('\n1' + texts.PRODUCT_LEAD + state.out.split('\n').at(-2) + '\n'),
        'the new quiz does not begin with exercise 1');

  const block = [String(rightReply(state.out)), '99', '99', '99'];
  await page.eval(pasteInto, block.join('\n') + '\n');
  record.replies.push(...block);
  record.lines += block.map((text) => text + '\n').join('');
  state = await until(page, 'exercise 2 after the pasted block',
    (s) => productAtEnd(2, '\n').test(s.out));

  const ahead = [String(rightReply(state.out)), '99'];
  await page.type(ahead.map((text) => text + '\n').join(''));
  record.replies.push(...ahead);
  record.lines += ahead.map((text) => text + '\n').join('');
  state = await until(page, 'the subtraction after the replies typed ahead',
    (s) => / - -?\d+ = \n$/.test(s.out));

  const long = ' '.repeat(200000) + rightReply(state.out);
  await page.eval(pasteInto, long + '\n');
  record.replies.push(long);
  record.lines += long + '\n';
  state = await until(page, 'the equation after the long line', (s) => /\nx-\(.*\n$/.test(s.out));
  for (let n = 7; n < 32; n++)
    state = await reply(page, state, record, String(rightReply(state.out)),
                        n === 31 ? questionAtEnd : problemAtEnd);
  check(state.out.endsWith(scoreAtEnd(28)),
        'the score is not 28');
  // The scrollback holds the current quiz and the whole quiz before it.
  const kept = await page.eval(() => document.getElementById('transcript').textContent);
  check(kept.startsWith('1' + texts.PRODUCT_LEAD) &&
          kept.match(new RegExp('(?:^|\n)' + literal('1' + texts.PRODUCT_LEAD), 'g')).length === 2,
        `at the second quiz's question the log has lost the first quiz's beginning:\n${JSON.stringify(kept.slice(0, 80))}`);
  return state;
}

// 1 ends the run: the farewell and the wait, exactly, which one key (not Enter)
// ends, unechoed. Then the whole output is the dialogue, byte for byte.
async function farewellAndKey(page, state, record) {
  state = await reply(page, state, record, '1', waitAtEnd);
  await sleep(300);
  state = await page.eval(pageState);
  check(state.status === '', 'the run ended without a key');
  // At the wait no answer is asked for: the page says what to do, and has the focus.
  check(!state.fieldShown && state.goShown && state.focused === 'go',
        `at the wait: the field ${state.fieldShown ? 'shows' : 'is hidden'}, what to do ` +
        `${state.goShown ? 'shows' : 'is hidden'}, the focus is on "${state.focused}"`);
  const english = await page.eval(() => [...document.querySelectorAll('#transcript [lang="en"]')]
    .map((part) => part.textContent).join('|'));
  check(english === '[0=Yes][1=No]|[0=Yes][1=No]|Press any key to continue . . . ',
        `the English texts marked: ${english}`);
  await page.press('k');
  state = await until(page, 'the end of the run', (s) => s.status !== '');
  check(state.status === 'Programi mbaroi.', `the page says "${state.status}" at the end`);
  check(state.all.endsWith(texts.KEY_PROMPT + texts.KEY_END), 'the key was echoed');
  checkDialogue(state, record, 'key');
  check(!state.fieldShown && !state.goShown, 'the field or the wait is still there after the end');
  check(!state.keypadShown && !state.keysShown, 'the keypad or its toggle is still there after the end');
  return state;
}

// With the keyboard alone: the focus is on "Fillo përsëri" after the end; Enter
// starts again, and Ctrl-D at the first problem ends input: the farewell without
// the wait.
async function againAndCtrlD(page) {
  let state = await page.eval(pageState);
  check(state.focused === 'again', `after the end the focus is on "${state.focused}"`);
  await page.press('Enter');
  state = await firstProblem(page);
  check(state.status === '', 'the page still says the program has ended');
  await page.ctrlD();
  state = await until(page, 'the end after Ctrl-D', (s) => s.status !== '');
  check(state.status === 'Programi mbaroi.', `the page says "${state.status}" after Ctrl-D`);
  checkDialogue(state, newRecord(), 'eof');
}

// Started again in the middle of a quiz, through the keyboard: Tab leads from the
// field to the keypad's toggle and then to "Fillo përsëri".
async function againMidQuiz(page) {
  await page.press('Enter');
  let state = await firstProblem(page);
  const record = newRecord();
  for (let n = 0; n < 3; n++)
    state = await reply(page, state, record, String(rightReply(state.out)));
  await page.press('Tab');
  check((await page.eval(pageState)).focused === 'keys', 'Tab does not lead to the keypad toggle');
  await page.press('Tab');
  check((await page.eval(pageState)).focused === 'again', 'Tab does not lead to "Fillo përsëri"');
  await page.press('Enter');
  state = await until(page, 'a new run', (s) => s.nodes === 1 && s.out.startsWith('1.Zgjidhe'));
  await page.eval(() => document.getElementById('reply').focus());
  state = await firstProblem(page);
  state = await reply(page, state, newRecord(), String(rightReply(state.out)));
}

// A class keeps the page open for a lesson. The main thread's work for a reply at
// quiz 40 is within three times that at quiz 1, and a millisecond for a clock that
// ticks by the millisecond (WebKit's): the mean of the lowest quarter of 16 replies
// each, measured in the page, which other work on a busy machine does not raise
// much (it grew tenfold when every write laid out the whole log). Quizzes of
// replies pasted at once are answered in a time that grows with the block, not its
// square (30 quizzes against 3; it was some 30 s against 0.4 s). Then the whole
// output, 40 quizzes of it, is the dialogue byte for byte.
async function lesson(page, url) {
  await page.goto(url);
  let state = await firstProblem(page);
  await page.eval(watchQuizzes);
  const record = newRecord();
  // Each series after a pause, so that neither pays for what came before it.
  const replies = async (count) => {
    await sleep(300);
    const costs = [];
    for (let n = 0; n < count; n++) {
      costs.push(await page.eval(replyCost, '0'));
      record.replies.push('0');
      record.lines += '0\n';
    }
    return costs;
  };
  const paste = async (lines, quizzes) => {
    await page.eval(pasteInto, lines.join('\n') + '\n');
    record.replies.push(...lines);
    record.lines += lines.map((text) => text + '\n').join('');
    const deadline = Date.now() + 60000;
    let block;
    while (!((block = await page.eval(blockState)).quizzes >= quizzes && /=$/.test(block.problem))) {
      check(Date.now() < deadline, `quiz ${quizzes + 1} did not come within 60 s of the paste`);
      await sleep(10);
    }
    return block.since;
  };
  const first = await replies(16);
  const three = await paste(quizLines(3).slice(16), 3);
  const thirty = await paste(quizLines(30), 33);
  await paste(quizLines(6), 39);
  const fortieth = await replies(16);
  const [early, late] = [lowMean(first), lowMean(fortieth)];
  console.log(`a reply: ${early.toFixed(2)} ms at quiz 1, ${late.toFixed(2)} ms at quiz 40; ` +
              `pasted: 3 quizzes in ${three.toFixed(0)} ms, 30 in ${thirty.toFixed(0)} ms`);
  check(late < 3 * early + 1, `a reply at quiz 40 costs ${late.toFixed(2)} ms, one at quiz 1 ${early.toFixed(2)} ms`);
  check(thirty < 25 * Math.max(three, 40), `30 quizzes pasted took ${thirty.toFixed(0)} ms, 3 took ${three.toFixed(0)} ms`);
  // At the question of quiz 40, the log still holds quiz 39 from its beginning.
  const rest = Array(16).fill('0');
  await page.eval(pasteInto, rest.join('\n') + '\n');
  record.replies.push(...rest);
  record.lines += rest.map((text) => text + '\n').join('');
  state = await until(page, 'the question of quiz 40', (s) => questionAtEnd.test(s.out));
  const kept = await page.eval(() => document.getElementById('transcript').textContent);
  check(kept.match(new RegExp('(?:^|\n)' + literal('1' + texts.PRODUCT_LEAD), 'g'))?.length === 2,
        `at the question of quiz 40 the log does not hold quiz 39 from its beginning:\n${JSON.stringify(kept.slice(0, 80))}`);
  check(state.kept < state.nodes, 'the log keeps every quiz of the lesson');
  checkDialogue(state, record, 'open');
}

async function everyEngine(page, url) {
  await page.goto(url);
  let state = await firstProblem(page);
  const record = newRecord();
  state = await quizByTurns(page, state, record);
  state = await secondQuiz(page, state, record);
  await farewellAndKey(page, state, record);
  await againAndCtrlD(page);
  await againMidQuiz(page);
}

// ---- The engines ----

function onPath(name) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const file = path.join(dir, name);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch {}
  }
  return null;
}

function packageFile(pkg, pattern) {
  try {
    return execFileSync('dpkg', ['-L', pkg], { encoding: 'utf8' }).split('\n')
      .find((file) => pattern.test(file)) ?? null;
  } catch {
    return null;
  }
}

const puppeteerPage = (page) => ({
  raw: page,
  eval: (fn, ...args) => page.evaluate(fn, ...args),
  type: (text) => page.keyboard.type(text),
  press: (key) => page.keyboard.press(key === 'k' ? 'KeyK' : key),
  ctrlD: async () => {
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyD');
    await page.keyboard.up('Control');
  },
  goto: (url) => page.goto(url),
  screenshot: (file) => page.screenshot({ path: file }),
});

// The page's problems and its requests, for every engine puppeteer drives.
function watch(page, problems, requests) {
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn')
      problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('request', (request) => requests.push(request.url()));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400)
      problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
}

async function withPuppeteer(run) {
  const require = createRequire(import.meta.url);
  const puppeteer = (await import(require.resolve('puppeteer-core'))).default;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `zgjidhe-${engine}-`));
  let browser;
  try {
    if (engine === 'chromium') {
      const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                    '--disable-background-networking', '--disable-component-update',
                    '--disable-sync', `--user-data-dir=${profile}`,
                    // Anything but the page's own server finds no host.
                    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
      if (process.getuid?.() === 0)
        args.push('--no-sandbox');
      browser = await puppeteer.launch({ executablePath: chromium, ignoreDefaultArgs: true,
                                         args: [...args, 'about:blank'], pipe: true,
                                         protocolTimeout: 30000 });
    } else {
      // Its clock to the microsecond, as Chromium's, for the cost of a reply.
      browser = await puppeteer.launch({ browser: 'firefox', executablePath: firefox,
                                         userDataDir: profile, headless: true,
                                         protocolTimeout: 30000,
                                         extraPrefsFirefox: { 'privacy.reduceTimerPrecision': false } });
    }
    await run(browser);
  } finally {
    await browser?.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// A port on 127.0.0.1 that nothing listens on now, for the driver to take.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Waits until the driver answers on its port: on a busy machine it takes a while to
// listen, and a session asked for before that is refused.
async function driverReady(port, driverProcess) {
  for (let waited = 0; waited < 15000; waited += 100) {
    check(driverProcess.exitCode === null && driverProcess.signalCode === null,
          'WebKitWebDriver ended before it answered');
    const answered = await new Promise((resolve) => {
      const request = http.get({ host: '127.0.0.1', port, path: '/status', timeout: 1000 },
                               (response) => { response.resume(); resolve(true); });
      request.on('error', () => resolve(false));
      request.on('timeout', () => { request.destroy(); resolve(false); });
    });
    if (answered)
      return;
    await sleep(100);
  }
  check(false, 'WebKitWebDriver did not answer on its port within 15 s');
}

// WebKitWebDriver started here, in a process group of its own, so that it and the
// MiniBrowser it starts end with the test, whatever happens to the session.
async function withWebKit(run) {
  const { Builder, Key } = await import(createRequire(import.meta.url).resolve('selenium-webdriver'));
  const port = await freePort();
  const driverProcess = spawn(webkitDriver, [`--port=${port}`, '--host=127.0.0.1'],
                              { stdio: 'ignore', detached: true });
  const end = () => {
    try {
      process.kill(-driverProcess.pid, 'SIGTERM');
    } catch {}
  };
  process.on('exit', end);
  let driver;
  try {
    await driverReady(port, driverProcess);
    const capabilities = {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
    };
    const session = new Builder().usingServer(`http://127.0.0.1:${port}/`)
      .withCapabilities(capabilities).build();
    // Without a display the request for a session hangs rather than fails.
    driver = await Promise.race([session, sleep(30000).then(() => null)]);
    check(driver, 'WebKitWebDriver gave no session within 30 s (is there a display?)');
    await driver.manage().setTimeouts({ script: 10000, pageLoad: 20000 });
    await driver.manage().window().setRect({ width: 1024, height: 768 });
    const keys = { Backspace: Key.BACK_SPACE, Enter: Key.ENTER, Tab: Key.TAB, k: 'k' };
    const page = {
      eval: (fn, ...args) => driver.executeScript(`return (${fn}).apply(null, arguments)`, ...args),
      type: (text) => driver.actions().sendKeys(...text.replace(/\n/g, Key.ENTER)).perform(),
      press: (key) => driver.actions().sendKeys(keys[key]).perform(),
      ctrlD: () => driver.actions().keyDown(Key.CONTROL).sendKeys('d').keyUp(Key.CONTROL).perform(),
      goto: (url) => driver.get(url),
      screenshot: async (file) => fs.writeFileSync(file, await driver.takeScreenshot(), 'base64'),
    };
    await run(page);
  } finally {
    await driver?.quit().catch(() => {});
    end();
  }
}

// ---- Which engine, and what it needs ----

let chromium, firefox, webkitDriver, miniBrowser;
if (engine === 'chromium') {
  chromium = onPath('chromium');
  if (!chromium)
    skip('chromium is not installed (apt-get install chromium)');
  // The update path is tried on the server a school would use.
  if (!onPath('python3'))
    skip('python3 is not installed (apt-get install python3), for the page\'s updates on its server');
} else if (engine === 'firefox') {
  // The real binary: Debian's firefox-esr on PATH is a script around it.
  firefox = packageFile('firefox-esr', /lib\/firefox-esr\/firefox-esr$/);
  if (!firefox)
    skip('firefox-esr is not installed (apt-get install firefox-esr)');
} else {
  webkitDriver = onPath('WebKitWebDriver');
  miniBrowser = packageFile('libwebkit2gtk-4.1-0', /\/MiniBrowser$/);
  if (!webkitDriver || !miniBrowser)
    skip('WebKitGTK\'s driver is not installed (apt-get install webkit2gtk-driver)');
  // MiniBrowser has no headless mode: it needs a display, a virtual one here.
  if (!process.env.DISPLAY) {
    if (!onPath('xvfb-run') || !onPath('xauth'))
      skip('there is no display, and no xvfb-run to make one (apt-get install xvfb xauth)');
    const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', process.execPath,
                                     fileURLToPath(import.meta.url), ...process.argv.slice(2)],
                        { stdio: 'inherit' });
    child.on('exit', (code, signal) => process.exit(code ?? (signal ? 1 : 0)));
    await new Promise(() => {});
  }
}

// ---- The run ----

async function main() {
  const server = await serve(pageFolder);
  const fileUrl = pathToFileURL(pageFolder + '/').href + 'index.html';
  // The page's own servers (the offline test has one of its own), its folder.
  const local = (url) => url.startsWith('http://127.0.0.1:') || url.startsWith(fileUrl.replace(/index\.html$/, '')) ||
                         url.startsWith('data:') || url === 'about:blank';
  try {
    if (engine === 'webkit') {
      await withWebKit(async (page) => {
        for (const url of [server.url, fileUrl]) {
          await everyEngine(page, url);
          if (url === server.url)
            await lesson(page, url);
          const away = (await page.eval(() => performance.getEntriesByType('resource')
            .map((entry) => entry.name))).filter((name) => !local(name));
          check(away.length === 0, `requests that leave the machine:\n${away.join('\n')}`);
          console.log(`${url.slice(0, 4)}: the scenarios passed`);
        }
        await page.screenshot(path.join(outputFolder, 'zgjidhe-web-webkit.png'));
      });
    } else {
      await withPuppeteer(async (browser) => {
        const problems = [];
        const requests = [];
        // A page whose errors fail the test, or not watched (the network dropped on
        // purpose).
        const open = async (viewport, watched = true) => {
          const raw = await browser.newPage();
          if (watched)
            watch(raw, problems, requests);
          if (viewport)
            await raw.setViewport(viewport);
          return puppeteerPage(raw);
        };
        for (const url of [server.url, fileUrl]) {
          const page = await open({ width: 1024, height: 768 });
          await everyEngine(page, url);
          if (url === server.url)
            await lesson(page, url);
          if (url === server.url)
            await page.screenshot(path.join(outputFolder, `zgjidhe-web-${engine}.png`));
          await page.raw.close();
          console.log(`${url.slice(0, 4)}: the scenarios passed`);
        }
        if (engine === 'chromium') {
          const { chromiumOnly } = await import('./chromium_test.mjs');
          await chromiumOnly({ browser, open, server, pageFolder, outputFolder, problems,
                               until, after, nextProblem, pageState, checkDialogue,
                               newRecord, firstProblem, reply, questionAtEnd, waitAtEnd });
        }
        const away = requests.filter((url) => !local(url));
        check(away.length === 0, `requests that leave the machine:\n${away.join('\n')}`);
        check(problems.length === 0, `errors on the page:\n${problems.join('\n')}`);
        console.log(`${requests.length} requests, all to the page's own folder; no error on the page`);
      });
    }
  } finally {
    await server.close();
  }
  console.log(`${engine}: passed`);
}

main().then(() => process.exit(0), (error) => {
  console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
