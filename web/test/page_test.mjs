// The page in a headless Chromium, driven as a learner drives it: the test reads the
// problems from the rows on the screen and types its replies, and judges the drill
// by what the screen shows. The page is served on 127.0.0.1 by python3's http.server
// and also opened from file://; every request the page makes is checked to stay on
// the machine, and any error on the page fails the test.
//
//   node page_test.mjs PAGE_FOLDER OUTPUT_FOLDER [firefox]
//
// With "firefox" it drives Firefox (firefox-esr or firefox on PATH) instead of
// Chromium, to try the page there; Firefox gives a script's paste event no text, so
// what the scenarios paste is typed there.
//
// It saves screenshots in OUTPUT_FOLDER and prints the page's size without the
// terminal and the time from the start of loading to the first problem on screen.
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [pageFolder, outputFolder] = process.argv.slice(2, 4).map((arg) => path.resolve(arg));
const firefox = process.argv[4] === 'firefox';
if (!outputFolder || (process.argv[4] && !firefox)) {
  console.error('usage: node page_test.mjs PAGE_FOLDER OUTPUT_FOLDER [firefox]');
  process.exit(2);
}

// ---- The screen as a learner sees it ----

const problemPattern = /^(-?\d+) ([*+-]) (-?\d+) =$/;
const equationPattern = /^x-\((-?\d+)\) = (-?\d+)$/;
const question = 'A doni me vazhdu? [0=Yes][1=No]';
const pressAnyKey = 'Press any key to continue . . .';
// The source of patterns for the last row the screen shows at each step.
const anyProblem = `${problemPattern.source}|${equationPattern.source}`;
const endOfQuiz = `^${question.replace(/[[\]?.]/g, '\\$&')}$`;

// The rows of the terminal's screen, or of the rows it gives assistive technology.
function rowsIn(selector) {
  return [...document.querySelectorAll(selector)].map(
    (row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd());
}
const screenRows = '.xterm-rows > div';
const readerRows = '.xterm-accessibility-tree > div';

function lastRow(rows) {
  return rows.filter((row) => row !== '').pop() ?? '';
}

// The right reply to the problem on a row.
function rightReply(row) {
  let match = problemPattern.exec(row);
  if (match) {
    const [a, b] = [Number(match[1]), Number(match[3])];
    return match[2] === '*' ? a * b : match[2] === '+' ? a + b : a - b;
  }
  match = equationPattern.exec(row);
  if (match)
    return Number(match[2]) + Number(match[1]);
  throw new Failure(`not a problem: "${row}"`);
}

class Failure extends Error {}

function check(condition, message, rows) {
  if (!condition)
    throw new Failure(rows ? `${message}\nthe screen:\n${rows.join('\n')}` : message);
}

// Rows that follow one another on the screen, from the bottom up.
function showsInOrder(rows, wanted) {
  for (let i = rows.length - wanted.length; i >= 0; i--)
    if (wanted.every((row, j) => rows[i + j] === row))
      return true;
  return false;
}

// Waits until the screen has changed from before and its last row matches pattern;
// gives the rows then.
async function screenAfter(page, before, pattern) {
  const handle = await page.waitForFunction((selector, beforeText, source) => {
    const rows = [...document.querySelectorAll(selector)].map(
      (row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd());
    if (rows.join('\n') === beforeText)
      return false;
    const last = rows.filter((row) => row !== '').pop() ?? '';
    return new RegExp(source).test(last) && rows;
  }, { polling: 'mutation', timeout: 5000 }, screenRows, before.join('\n'), pattern)
    .catch(async (error) => {
      throw new Failure(`${error.message}: waiting for /${pattern}/\nthe screen:\n` +
                        (await page.evaluate(rowsIn, screenRows)).join('\n'));
    });
  return handle.jsonValue();
}

const screen = (page) => page.evaluate(rowsIn, screenRows);

// Types a reply and Enter, and waits for what the program shows next.
async function reply(page, rows, text, next = anyProblem) {
  await page.keyboard.type(text + '\n');
  return screenAfter(page, rows, next);
}

// What the terminal is given when text is pasted into it: all of it at once.
async function paste(page, text) {
  if (firefox)
    return page.keyboard.type(text);
  await page.$eval('.xterm-helper-textarea', (textarea, pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    textarea.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true,
                                                         cancelable: true }));
  }, text);
}

async function ctrlD(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyD');
  await page.keyboard.up('Control');
}

const ended = (page) => page.$eval('#status', (status) => status.textContent);

async function waitForEnded(page) {
  await page.waitForFunction(() => document.getElementById('status').textContent !== '',
                             { timeout: 5000 })
    .catch(async () => {
      throw new Failure(`the page does not say the program has ended\nthe screen:\n${
        (await screen(page)).join('\n')}`);
    });
  const again = await page.$eval('#again', (button) => !button.hidden);
  check(again, 'no button to start again');
  return ended(page);
}

// ---- Scenarios ----

// The first problem of a run: the head of exercise 1 over a multiplication, on the
// screen and in the rows given to assistive technology, with the terminal focused.
async function firstProblem(page) {
  const rows = await screenAfter(page, [], anyProblem);
  check(showsInOrder(rows, ['1.Zgjidhe :']) && problemPattern.test(lastRow(rows)),
        'the run does not begin with exercise 1', rows);
  check(rows.filter((row) => row !== '').length === 2, 'more than the first problem', rows);
  const focused = await page.evaluate(
    () => document.activeElement.classList.contains('xterm-helper-textarea'));
  check(focused, 'the terminal does not have the focus');
  // xterm.js fills those rows a moment after the screen's.
  const shown = rows.filter((row) => row !== '').join('\n');
  await page.waitForFunction((selector, text) => [...document.querySelectorAll(selector)]
    .map((row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd()).join('\n').includes(text),
  { polling: 'mutation', timeout: 5000 }, readerRows, shown)
    .catch(() => { throw new Failure('the rows for assistive technology do not show the first problem'); });
  return rows;
}

// A quiz answered right and wrong by turns. One right reply is typed over a wrong
// start and put right with Backspace (Backspace at an empty line first, which must
// not touch the problem); one wrong reply is a word.
async function quizByTurns(page, rows) {
  let right = 0;
  for (let n = 0; n < 32; n++) {
    const problem = lastRow(rows);
    const answer = rightReply(problem);
    let text = String(n % 2 === 0 ? answer : answer + 1);
    if (n % 2 === 0)
      right++;
    if (n === 1)
      text = 'abc';
    if (n === 2) {
      await page.keyboard.press('Backspace');
      await page.keyboard.type('77');
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Backspace');
    }
    rows = await reply(page, rows, text, n === 31 ? endOfQuiz : anyProblem);
    check(showsInOrder(rows, [problem, text]), `the reply ${text} is not echoed below its problem`, rows);
    if (n % 4 === 3 && n !== 31)
      check(showsInOrder(rows, [text, `${(n + 1) / 4 + 1}.Zgjidhe :`, lastRow(rows)]),
            'the next exercise is not numbered on', rows);
  }
  check(showsInOrder(rows, ['E sakte :', String(right), question]),
        `the score is not ${right}`, rows);
  return rows;
}

// 0 goes on: a new quiz numbered from 1. Its first exercise is answered in one
// pasted line of four replies (the multiplication right, the three others 99, never
// right), its second by typing ahead (the multiplication right and the addition 99
// typed at once), the subtraction after them in a pasted line of 5000 spaces and
// the right reply; the rest right. The score is 28.
async function secondQuiz(page, rows) {
  rows = await reply(page, rows, '0');
  check(showsInOrder(rows, [question, '0', '', '1.Zgjidhe :', lastRow(rows)]),
        'the new quiz does not begin with exercise 1', rows);

  const multiplication = lastRow(rows);
  const pasted = `${rightReply(multiplication)} 99 99 99`;
  await paste(page, pasted + '\n');
  rows = await screenAfter(page, rows, problemPattern.source);
  const at = rows.lastIndexOf(pasted);
  check(at > 0 && rows[at - 1] === multiplication && rows[at + 1] === '' &&
        problemPattern.test(rows[at + 2]) && rows[at + 3] === '' &&
        problemPattern.test(rows[at + 4]) && rows[at + 5] === '' &&
        equationPattern.test(rows[at + 6]) && rows[at + 7] === '2.Zgjidhe :' &&
        rows[at + 8] === lastRow(rows),
        'the pasted line did not answer the whole exercise', rows);

  await page.keyboard.type(`${rightReply(lastRow(rows))}\n99\n`);
  rows = await screenAfter(page, rows, problemPattern.source + '|' + equationPattern.source);
  // Both replies were taken when the subtraction shows.
  while (!/ - /.test(lastRow(rows)))
    rows = await screenAfter(page, rows, anyProblem);
  // A line longer than one read of the program takes (4 KiB): the rest of it must
  // wait for the next read, not be lost.
  await paste(page, ' '.repeat(5000) + rightReply(lastRow(rows)) + '\n');
  // The spaces echo as nothing to see: what shows the reply taken is the equation.
  rows = await screenAfter(page, rows, equationPattern.source);
  for (let n = 7; n < 32; n++)
    rows = await reply(page, rows, String(rightReply(lastRow(rows))),
                       n === 31 ? endOfQuiz : anyProblem);
  check(showsInOrder(rows, ['E sakte :', '28', question]), 'the score is not 28', rows);
  return rows;
}

// 1 ends the run: the farewell, and the wait, which one key (not Enter) ends.
async function farewellAndKey(page, rows) {
  rows = await reply(page, rows, '1', `^${pressAnyKey.replace(/\./g, '\\.')}$`);
  check(showsInOrder(rows, [question, '1', '', 'Faliminderit!', pressAnyKey]),
        'no farewell and wait after 1', rows);
  await new Promise((resolve) => setTimeout(resolve, 300));
  check(await ended(page) === '', 'the run ended without a key');
  await page.keyboard.press('KeyK');
  const text = await waitForEnded(page);
  check(text === 'Programi mbaroi.', `the page says "${text}" at the end`);
  rows = await screen(page);
  check(lastRow(rows) === pressAnyKey, 'the key was echoed', rows);
}

// With the keyboard alone: Tab leaves the terminal for the button, Enter starts
// again, and Ctrl-D at the first problem ends input: the farewell without the wait.
async function againAndCtrlD(page) {
  await page.keyboard.press('Tab');
  const onButton = await page.evaluate(() => document.activeElement.id === 'again');
  check(onButton, 'Tab does not lead from the terminal to the button');
  await page.keyboard.press('Enter');
  const rows = await firstProblem(page);
  check(await ended(page) === '', 'the page still says the program has ended');
  await ctrlD(page);
  const text = await waitForEnded(page);
  check(text === 'Programi mbaroi.', `the page says "${text}" at the end`);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(
    () => requestAnimationFrame(resolve))));
  const after = await screen(page);
  check(showsInOrder(after, [lastRow(rows), 'Faliminderit!']) && lastRow(after) === 'Faliminderit!',
        'Ctrl-D did not give the farewell alone', after);
}

// ---- The browser and the servers ----

function onPath(names) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter))
    for (const name of names) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  throw new Failure(`none of ${names.join(', ')} on PATH`);
}

// python3's http.server on a free port of 127.0.0.1; resolves to its address once it
// listens.
function serve(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
                                   '--directory', folder, '0'],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  const listening = new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (data) => {
      said += data;
      const match = / port (\d+) /.exec(said);
      if (match)
        resolve(`http://127.0.0.1:${match[1]}/`);
    });
    server.on('exit', (code) => reject(new Failure(`http.server ended (${code})`)));
  });
  server.stderr.resume();
  return { server, listening };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zgjidhe-browser-'));
  const { server, listening } = serve(pageFolder);
  let browser;
  try {
    const base = await listening;
    const fileBase = pathToFileURL(pageFolder + '/').href;
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', `--user-data-dir=${profile}`,
                  // Anything but the page's own server finds no host.
                  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
    if (process.getuid?.() === 0)
      args.push('--no-sandbox');
    browser = firefox ? await puppeteer.launch({
      browser: 'firefox',
      executablePath: onPath(['firefox-esr', 'firefox']),
      userDataDir: profile,
      headless: true,
    }) : await puppeteer.launch({
      executablePath: onPath(['chromium', 'chromium-browser']),
      ignoreDefaultArgs: true,
      args: [...args, 'about:blank'],
      pipe: true,
    });

    const problems = [];
    const requests = [];
    async function open(url, viewport) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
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
      // When the first problem reaches the screen, from the start of the page's load.
      await page.evaluateOnNewDocument(() => {
        new MutationObserver((changes, observer) => {
          const rows = document.querySelectorAll('.xterm-rows > div');
          if ([...rows].some((row) => / \* .* =/.test(row.textContent))) {
            window.firstProblemAt = performance.now();
            observer.disconnect();
          }
        }).observe(document, { childList: true, subtree: true, characterData: true });
      });
      await page.goto(url);
      return page;
    }
    const desktop = { width: 1024, height: 768 };

    // When the first problem reached the screen: from the start of the page's load,
    // and after its load event.
    const firstProblemTime = (page) => page.evaluate(() => {
      const load = performance.getEntriesByType('navigation')[0].loadEventEnd;
      return { fromStart: window.firstProblemAt, afterLoad: window.firstProblemAt - load };
    });
    const timings = {};
    for (const [origin, url] of [['http', base], ['file', fileBase + 'index.html']]) {
      const page = await open(url, desktop);
      let rows = await firstProblem(page);
      timings[origin] = { first: await firstProblemTime(page), again: [] };
      rows = await quizByTurns(page, rows);
      rows = await secondQuiz(page, rows);
      await farewellAndKey(page, rows);
      if (origin === 'http')
        await page.screenshot({ path: path.join(outputFolder, 'zgjidhe-web.png') });
      await againAndCtrlD(page);

      for (let run = 0; run < 5; run++) {
        await page.reload();
        await firstProblem(page);
        timings[origin].again.push(await firstProblemTime(page));
      }
      await page.close();
      console.log(`${origin}: the scenarios passed`);
    }

    // At 200 % zoom: a window of 1280 by 720 device pixels shows 640 by 360 CSS
    // pixels. Nothing scrolls sideways, and the problem waiting for its reply and the
    // line that tells the end are in sight without scrolling.
    const zoomed = await open(base, { width: 640, height: 360, deviceScaleFactor: 2 });
    let rows = await firstProblem(zoomed);
    for (let n = 0; n < 6; n++)
      rows = await reply(zoomed, rows, String(rightReply(lastRow(rows))));
    await ctrlD(zoomed);
    await waitForEnded(zoomed);
    const fits = await zoomed.evaluate((selector) => {
      const rows = [...document.querySelectorAll(selector)];
      const last = rows.filter((row) => row.textContent.trim() !== '').pop();
      const inSight = (box) => box.left >= 0 && box.top >= 0 &&
                               box.right <= innerWidth && box.bottom <= innerHeight;
      return {
        sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth,
        lastRow: inSight(last.getBoundingClientRect()),
        status: inSight(document.getElementById('status').getBoundingClientRect()),
        button: inSight(document.getElementById('again').getBoundingClientRect()),
      };
    }, screenRows);
    await zoomed.screenshot({ path: path.join(outputFolder, 'zgjidhe-web-200.png') });
    check(!fits.sideways, 'the page scrolls sideways at 200 %');
    check(fits.lastRow && fits.status && fits.button,
          `at 200 % not in sight: ${JSON.stringify(fits)}`, await screen(zoomed));
    console.log('200 %: the page fits');

    const local = (url) => url.startsWith(base) || url.startsWith(fileBase) ||
                           url.startsWith('data:');
    const away = requests.filter((url) => !local(url));
    check(away.length === 0, `requests that leave the machine:\n${away.join('\n')}`);
    check(problems.length === 0, `errors on the page:\n${problems.join('\n')}`);
    console.log(`${requests.length} requests, all to the page's own folder; no error on the page`);

    // What the page loads, but for xterm.js; the folder also holds xterm's licence.
    const loaded = new Set(requests.filter((url) => url.startsWith(base))
      .map((url) => new URL(url).pathname.slice(1) || 'index.html'));
    let total = 0;
    for (const file of fs.readdirSync(pageFolder).sort()) {
      const size = fs.statSync(path.join(pageFolder, file)).size;
      const counted = loaded.has(file) && file !== 'xterm.js';
      console.log(`  ${file}: ${size} bytes${loaded.has(file) ? '' : ' (not loaded)'}`);
      if (counted)
        total += size;
    }
    console.log(`the page without xterm.js: ${total} bytes`);
    const ms = (value) => value.toFixed(1);
    const spread = (values) => `median ${ms(median(values))}, ${ms(Math.min(...values))} to ` +
                               `${ms(Math.max(...values))}`;
    for (const [origin, { first, again }] of Object.entries(timings)) {
      console.log(`first problem on screen, ${origin}, ms from the start of loading: ` +
                  `${ms(first.fromStart)} at the first load; ` +
                  `${spread(again.map((time) => time.fromStart))} over ${again.length} reloads`);
      console.log(`  and ms after the load event: ${ms(first.afterLoad)}; ` +
                  `${spread(again.map((time) => time.afterLoad))}`);
    }
    console.log(`screenshots: ${path.join(outputFolder, 'zgjidhe-web.png')}, zgjidhe-web-200.png`);
  } finally {
    await browser?.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
