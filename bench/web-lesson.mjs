// What a whole lesson costs the web page: the main thread's work for one reply at
// quiz 1, 40 and 200 (median of 32 replies), the time for 30 quizzes of replies
// pasted at once to be answered, for a block of about 1 MB of lines, and for one
// line of 1 MiB, with the longest frame and the longest task meanwhile. In Chromium with the CPU 4 times slower (a school
// Chromebook) and unthrottled, and in Firefox ESR (which has no CPU throttling),
// through puppeteer-core, from a server on 127.0.0.1 (web/test/serve.mjs).
//
//   node bench/web-lesson.mjs [PAGE_FOLDER]     # build/web/web/page by default
//
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../web/test/serve.mjs';
import { blockState, median, pasteInto, quizLines, replyCost, stagePaste, watchFrames,
         watchQuizzes } from '../web/test/lesson.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = path.resolve(process.argv[2] ?? path.join(here, '../build/web/web/page'));
const require = createRequire(path.join(here, '../web/package.json'));
const puppeteer = (await import(require.resolve('puppeteer-core'))).default;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function launch(engine) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `zgjidhe-lesson-${engine}-`));
  if (engine === 'chromium') {
    const args = ['--headless', '--disable-gpu', '--no-first-run', `--user-data-dir=${profile}`];
    if (process.getuid?.() === 0)
      args.push('--no-sandbox');
    return puppeteer.launch({ executablePath: '/usr/bin/chromium', ignoreDefaultArgs: true,
                              args: [...args, 'about:blank'], pipe: true, protocolTimeout: 600000 });
  }
  const firefox = execFileSync('dpkg', ['-L', 'firefox-esr'], { encoding: 'utf8' })
    .split('\n').find((file) => /lib\/firefox-esr\/firefox-esr$/.test(file));
  return puppeteer.launch({ browser: 'firefox', executablePath: firefox, userDataDir: profile,
                            headless: true, protocolTimeout: 600000,
                            extraPrefsFirefox: { 'privacy.reduceTimerPrecision': false } });
}

async function until(page, condition, timeout = 600000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const state = await page.evaluate(blockState);
    if (condition(state))
      return state;
    if (Date.now() > deadline)
      throw new Error(`timed out: ${JSON.stringify(state)}`);
    await sleep(20);
  }
}

// The page at its first problem, with the counters in it, the CPU slowed.
async function open(browser, url, cpu) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1366, height: 768 });
  await page.goto(url);
  await until(page, (s) => /=$/.test(s.problem));
  await page.evaluate(watchQuizzes);
  if (cpu > 1)
    await (await page.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: cpu });
  return page;
}

// Pastes lines; resolves when the program has begun quiz `quizzes` (counted from
// the watch's start) or, with `wait`, waits for a key; gives the time, the
// longest frame and the longest task. The text is in the page before the watch
// begins.
async function paste(page, lines, done) {
  await page.evaluate(stagePaste, lines.join('\n') + '\n');
  await page.evaluate(watchFrames);
  await page.evaluate(pasteInto);
  const state = await until(page, done);
  return { ms: state.since, longest: state.longest, task: state.task };
}

// Each series after a pause, so that it does not pay for what came before it.
async function replies(page, count) {
  await sleep(500);
  const costs = [];
  for (let n = 0; n < count; n++)
    costs.push(await page.evaluate(replyCost, '0'));
  return costs;
}

const fixed = (ms) => ms.toFixed(ms < 10 ? 2 : 0);
// The Long Tasks API reports tasks over 50 ms only; Firefox has none.
const task = (ms) => ms === null ? '' : `, longest task ${ms ? `${fixed(ms)} ms` : 'under 50 ms'}`;

async function lesson(browser, url, cpu) {
  const page = await open(browser, url, cpu);
  // Quiz 1: 32 replies, then the rest of it; quiz 40, quiz 200 likewise.
  const costs = {};
  let at = 1;
  for (const quiz of [1, 40, 200]) {
    if (quiz > at) {
      // Many writes a frame are not all put into the log, so the quizzes are not
      // counted there: the block has been answered when the log ends with the head
      // of a quiz and its first problem, and stays so.
      let settled = 0;
      await paste(page, quizLines(quiz - at).slice(32), (s) => {
        settled = /\n1\.Zgjidhe :\n[^\n]* = \n$/.test(s.tail) ? settled + 1 : 0;
        return settled > 15;
      });
      at = quiz;
    }
    costs[quiz] = await replies(page, 32);
  }
  await page.close();
  const line = (quiz) => `${fixed(median(costs[quiz]))} ms (${fixed(Math.min(...costs[quiz]))} to ${fixed(Math.max(...costs[quiz]))})`;
  console.log(`  per reply: quiz 1 ${line(1)}; quiz 40 ${line(40)}; quiz 200 ${line(200)}`);
  console.log(`  quiz 40 / quiz 1: ${(median(costs[40]) / median(costs[1])).toFixed(2)}; ` +
              `quiz 200 / quiz 1: ${(median(costs[200]) / median(costs[1])).toFixed(2)}`);
}

async function blocks(browser, url, cpu) {
  let page = await open(browser, url, cpu);
  const thirty = await paste(page, quizLines(30), (s) => s.quizzes >= 30);
  console.log(`  30 quizzes pasted (990 lines): answered in ${fixed(thirty.ms)} ms, longest frame ${fixed(thirty.longest)} ms${task(thirty.task)}`);
  await page.close();
  // One line of 1 MiB of digits at the first problem: one wrong reply.
  page = await open(browser, url, cpu);
  const long = await paste(page, ['1'.repeat(1 << 20)],
                           (s) => /1{10}\n[^1]*\n(?:-?\d+ [*+-] -?\d+|x-\(-?\d+\)) = \n$/.test(s.tail));
  console.log(`  one line of ${1 << 20} digits pasted: answered in ${fixed(long.ms)} ms, longest frame ${fixed(long.longest)} ms${task(long.task)}`);
  await page.close();
  // 1 MB, and a quarter of it, each ending with 1 at a continue question.
  for (const quizzes of [3972, 15887]) {
    page = await open(browser, url, cpu);
    const lines = quizLines(quizzes);
    lines[lines.length - 1] = '1';
    const bytes = lines.length * 2;
    const block = await paste(page, lines, (s) => s.waiting);
    console.log(`  ${bytes} bytes pasted (${quizzes} quizzes): answered in ${fixed(block.ms)} ms, ` +
                `longest frame ${fixed(block.longest)} ms${task(block.task)}`);
    await page.close();
  }
}

const server = await serve(folder);
try {
  for (const [engine, cpu] of [['chromium', 4], ['chromium', 1], ['firefox', 1]]) {
    const browser = await launch(engine);
    try {
      console.log(`${engine}, CPU ${cpu}x:`);
      await lesson(browser, server.url, cpu);
      await blocks(browser, server.url, cpu);
    } finally {
      await browser.close();
    }
  }
} finally {
  await server.close();
}
