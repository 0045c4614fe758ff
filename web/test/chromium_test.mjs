// What only Chromium can be made to do, for the page's test (page_test.mjs): phones
// and a tablet with touch, the keypad tapped, replies that come as text alone or as
// IME compositions (the DevTools protocol's Input.insertText and
// Input.imeSetComposition), a system keyboard over part of the window, 320 px and
// 400 % zoom, offline after one visit, and axe-core in both colour schemes.
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { rightReply, Failure } from './dialogue.mjs';
import { serve } from './serve.mjs';

function check(condition, message) {
  if (!condition)
    throw new Failure(message);
}

// Where the current problem and the field are, in the page: both must be inside
// the part of the window that shows and inside the log, clear of the keypad, and
// nothing may scroll sideways.
function placement() {
  const box = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
  const view = window.visualViewport;
  const shown = view ? { left: view.offsetLeft, top: view.offsetTop,
                         right: view.offsetLeft + view.width, bottom: view.offsetTop + view.height }
    : { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
  const outs = document.querySelectorAll('#transcript .out');
  const range = document.createRange();
  range.selectNodeContents(outs[outs.length - 1]);
  const lines = [...range.getClientRects()].filter((r) => r.width > 1);
  const problem = box(lines[lines.length - 1]);
  // Where the learner answers: the field, or at the key wait what to do.
  const cursor = document.getElementById('line').hidden ? 'go' : 'reply';
  const field = box(document.getElementById(cursor).getBoundingClientRect());
  const log = box(document.getElementById('log').getBoundingClientRect());
  const keypad = document.getElementById('keypad');
  const keys = keypad.hidden ? null : box(keypad.getBoundingClientRect());
  const inside = (r, b) => r.left >= b.left - 1 && r.right <= b.right + 1 &&
                           r.top >= b.top - 1 && r.bottom <= b.bottom + 1;
  const overlaps = (a, b) => b !== null && a.left < b.right && b.left < a.right &&
                             a.top < b.bottom && b.top < a.bottom;
  const root = document.documentElement;
  const faults = [];
  if (!inside(problem, shown) || !inside(problem, log))
    faults.push('the problem is out of sight');
  if (!inside(field, shown) || !inside(field, log))
    faults.push(`the ${cursor === 'go' ? 'words of the wait are' : 'field is'} out of sight`);
  if (overlaps(problem, keys) || overlaps(field, keys))
    faults.push('the keypad covers the problem or the field');
  if (root.scrollWidth > root.clientWidth + 1)
    faults.push(`the page scrolls sideways (${root.scrollWidth} > ${root.clientWidth})`);
  const logBox = document.getElementById('log');
  if (logBox.scrollWidth > logBox.clientWidth + 1)
    faults.push('the log scrolls sideways');
  return faults.length ? `${faults.join('; ')}: ${JSON.stringify({ problem, field, log, keys, shown })}` : '';
}

export async function chromiumOnly(t) {
  const { open, server, pageFolder, outputFolder, until, after, pageState, checkDialogue,
          newRecord, firstProblem, questionAtEnd, waitAtEnd } = t;
  const problemOrQuestion = /(?:= |-?\d+|\])\n$/;
  const shot = (page, name) => page.raw.screenshot({ path: path.join(outputFolder, name) });
  const scheme = (page, value) => page.raw.emulateMediaFeatures(
    [{ name: 'prefers-color-scheme', value }]);

  async function inSight(page, where) {
    const fault = await page.eval(placement);
    check(fault === '', `${where}: ${fault}`);
  }

  // ---- Touch: the keypad ----

  // A whole quiz by taps on the keypad, right and wrong by turns (one reply mended
  // with ⌫), the problem and the field in sight at every problem, then 1 and the
  // wait ended by a tap on the transcript; or, given a number of problems, so many.
  async function keypadQuiz(name, viewport, problems = 33) {
    const page = await open({ ...viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    const cdp = await page.raw.createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'pointer', value: 'coarse' }] });
    await page.goto(server.url);
    let state = await firstProblem(page);
    const keypad = await page.eval(() => {
      const keys = [...document.querySelectorAll('#keypad button')];
      return {
        shown: !document.getElementById('keypad').hidden,
        inputMode: document.getElementById('reply').inputMode,
        small: keys.filter((key) => {
          const r = key.getBoundingClientRect();
          return r.width < 48 || r.height < 48;
        }).map((key) => key.textContent),
        // What a screen reader names each key, and what it shows.
        names: keys.map((key) => {
          const named = key.cloneNode(true);
          named.querySelectorAll('[aria-hidden="true"]').forEach((part) => part.remove());
          return key.getAttribute('aria-label') ?? named.textContent.trim();
        }).join(' '),
        shows: keys.map((key) => key.innerText.replace(/\s+/g, ' ').trim()).join(' '),
      };
    });
    check(keypad.shown, `${name}: no keypad on a touch screen`);
    check(keypad.inputMode === 'none', `${name}: the field's inputmode is "${keypad.inputMode}" with the keypad`);
    check(keypad.small.length === 0, `${name}: keys under 48 px: ${keypad.small.join(' ')}`);
    check(keypad.names === '1 2 3 Fshi 4 5 6 Minus 7 8 9 Dërgo 0', `${name}: keys named ${keypad.names}`);
    check(keypad.shows === '1 2 3 ⌫ Fshi 4 5 6 − 7 8 9 ↵ Dërgo 0', `${name}: keys show ${keypad.shows}`);

    const tap = (key) => page.raw.tap(`#keypad [data-key="${key}"]`);
    const record = newRecord();
    for (let n = 0; n < problems; n++) {
      await inSight(page, `${name}, problem ${n + 1}`);
      if (n === 4) {
        await shot(page, `zgjidhe-web-${name}.png`);
        await scheme(page, 'dark');
        await shot(page, `zgjidhe-web-${name}-dark.png`);
        await scheme(page, 'light');
      }
      const text = n === 32 ? '1' : String(rightReply(state.out) + (n % 2));
      if (n === 0) {
        await tap('9');
        await tap('Backspace');
      }
      for (const ch of text)
        await tap(ch);
      await tap('Enter');
      record.replies.push(text);
      record.lines += text + '\n';
      state = await after(page, state, n === 31 ? questionAtEnd : n === 32 ? waitAtEnd
        : problemOrQuestion, `${name}: what follows the tapped reply ${text}`);
    }
    if (problems === 33) {
      await page.raw.tap('#log');
      state = await until(page, `${name}: the end after a tap`, (s) => s.status !== '');
      check(state.status === 'Programi mbaroi.', `${name}: the page says "${state.status}"`);
    }
    checkDialogue(state, record, problems === 33 ? 'key' : 'open');
    await page.raw.close();
    console.log(`${name} ${viewport.width}x${viewport.height}: ${problems === 33 ? 'a quiz' : `${problems} problems`} by keypad taps`);
  }

  await keypadQuiz('phone', { width: 360, height: 740 });
  await keypadQuiz('tablet', { width: 768, height: 1024 });
  // The other shapes, for as long as the log fills and scrolls.
  await keypadQuiz('phone-390', { width: 390, height: 844 }, 12);
  await keypadQuiz('phone-landscape', { width: 740, height: 360 }, 12);

  // ---- Touch: the system keyboard, text alone and IME compositions ----

  // The keypad hidden: the system keyboard comes (inputmode text, Enter as send, a
  // font of 16 px or more, so that no browser zooms). It takes the bottom 45 % of a
  // 360 by 740 phone, the window resized for it (interactive-widget). Replies come
  // as text alone, with Enter as a 229 key and a line break as text, or as IME
  // compositions committed and then Enter; the problem and the field in sight at
  // every problem.
  {
    const page = await open({ width: 360, height: 740, isMobile: true, hasTouch: true,
                              deviceScaleFactor: 2 });
    const cdp = await page.raw.createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'pointer', value: 'coarse' }] });
    await page.goto(server.url);
    let state = await firstProblem(page);
    await page.raw.tap('#keys');
    await page.raw.tap('#reply');
    const field = await page.eval(() => {
      const f = document.getElementById('reply');
      return { keypad: !document.getElementById('keypad').hidden, inputMode: f.inputMode,
               hint: f.enterKeyHint, font: parseFloat(getComputedStyle(f).fontSize),
               focused: document.activeElement === f };
    });
    check(!field.keypad && field.inputMode === 'text' && field.hint === 'send' &&
          field.font >= 16 && field.focused,
          `the field for the system keyboard: ${JSON.stringify(field)}`);
    await page.raw.setViewport({ width: 360, height: 407, isMobile: true, hasTouch: true,
                                 deviceScaleFactor: 2 });
    const record = newRecord();
    for (let n = 0; n < 32; n++) {
      await inSight(page, `keyboard up, problem ${n + 1}`);
      const text = String(rightReply(state.out) + (n % 3 === 2 ? 1 : 0));
      if (n % 2 === 0) {
        await cdp.send('Input.insertText', { text });
        await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Unidentified',
                                                   windowsVirtualKeyCode: 229 });
        await cdp.send('Input.insertText', { text: '\n' });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Unidentified',
                                                   windowsVirtualKeyCode: 229 });
      } else {
        for (let i = 1; i <= text.length; i++)
          await cdp.send('Input.imeSetComposition', { text: text.slice(0, i),
                                                      selectionStart: i, selectionEnd: i });
        await cdp.send('Input.insertText', { text });
        await page.raw.keyboard.press('Enter');
      }
      record.replies.push(text);
      record.lines += text + '\n';
      state = await after(page, state, n === 31 ? questionAtEnd : problemOrQuestion,
                          `what follows the reply ${text} as ${n % 2 ? 'a composition' : 'text alone'}`);
    }
    await shot(page, 'zgjidhe-web-phone-keyboard.png');
    checkDialogue(state, record, 'open');
    await page.raw.close();
    console.log('phone with its keyboard up: a quiz by text alone and by IME compositions');
  }

  // ---- Narrow: 320 px, and 400 % zoom of a 1280 by 1024 window ----

  async function narrow(name, viewport) {
    const page = await open(viewport);
    await page.goto(server.url);
    let state = await firstProblem(page);
    const record = newRecord();
    for (let n = 0; n < 33; n++) {
      await inSight(page, `${name}, step ${n + 1}`);
      state = await t.reply(page, state, record, n === 32 ? '1' : String(rightReply(state.out)),
                            n === 31 ? questionAtEnd : n === 32 ? waitAtEnd : problemOrQuestion);
    }
    await inSight(page, `${name}, at the wait`);
    await page.press('k');
    state = await until(page, `${name}: the end`, (s) => s.status !== '');
    checkDialogue(state, record, 'key');
    const end = await page.eval(() => ['status', 'again'].filter((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return r.width === 0 || r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight;
    }));
    check(end.length === 0, `${name}: out of sight at the end: ${end.join(', ')}`);
    await shot(page, `zgjidhe-web-${name}.png`);
    await page.raw.close();
    console.log(`${name}: nothing cut, nothing sideways`);
  }
  await narrow('320px', { width: 320, height: 568 });
  await narrow('zoom-400', { width: 320, height: 256, deviceScaleFactor: 4 });

  // ---- Offline after one visit ----

  // The first visit installs the service worker, whose cache holds every file of
  // the folder under the version's name; with the server gone and the network off,
  // the page opens and runs.
  {
    const own = await serve(pageFolder);
    const page = await open({ width: 1024, height: 768 });
    await page.goto(own.url);
    await firstProblem(page);
    const cached = await page.raw.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller)
        await new Promise((resolve) => setTimeout(resolve, 20));
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)) };
    });
    const listing = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
      entry.isDirectory() ? listing(path.join(dir, entry.name)).map((f) => `${entry.name}/${f}`)
        : [entry.name]);
    const folder = ['', ...listing(pageFolder).filter((file) => file !== 'sw.js')].sort();
    check(cached.names.length === 1 && /^zgjidhe-\d+\.\d+\.\d+$/.test(cached.names[0]),
          `the caches: ${cached.names.join(', ')}`);
    check(JSON.stringify(cached.files.sort()) === JSON.stringify(folder),
          `the cache holds ${cached.files.join(' ')}, the folder ${folder.join(' ')}`);
    await page.raw.close();
    await own.close();

    const offline = await open({ width: 1024, height: 768 });
    await offline.raw.setOfflineMode(true);
    await offline.goto(own.url);
    let state = await firstProblem(offline);
    const record = newRecord();
    for (let n = 0; n < 4; n++)
      state = await t.reply(offline, state, record, String(rightReply(state.out)));
    await offline.ctrlD();
    state = await until(offline, 'the end offline', (s) => s.status !== '');
    checkDialogue(state, record, 'eof');
    await offline.raw.close();
    console.log(`offline after one visit: the page runs from its cache ${cached.names[0]}`);
  }

  // ---- axe-core and the screen reader's view ----

  // axe-core finds no violation at the first problem, at the continue question, at
  // the wait and after the end, in both colour schemes. The log is polite, and the
  // field's accessible description is the problem it answers.
  {
    const axe = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
    const page = await open({ width: 1024, height: 768 });
    await page.goto(server.url);
    let state = await firstProblem(page);
    const audit = async (where) => {
      for (const value of ['light', 'dark']) {
        await scheme(page, value);
        // The buttons' colours change over a short transition: axe judges the
        // colours they end with.
        await page.raw.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)).then(() => true));
        const violations = await page.raw.evaluate(async (source) => {
          if (!window.axe)
            (0, eval)(source);
          const result = await window.axe.run(document, {
            runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa',
                                             'wcag22aa', 'best-practice'] },
          });
          return result.violations.map((v) => `${v.id} (${v.impact}): ` +
            v.nodes.map((node) => node.target.join(' ')).join(', '));
        }, axe);
        check(violations.length === 0, `axe-core, ${where}, ${value}:\n${violations.join('\n')}`);
      }
      await scheme(page, 'light');
    };
    await audit('at the first problem');
    const reader = await page.raw.accessibility.snapshot({ root: await page.raw.$('#reply'),
                                                           interestingOnly: false });
    const problem = state.out.split('\n')[1].trim();
    check(reader.name === 'Përgjigjja:' && reader.description === problem,
          `the field says "${reader.name}", "${reader.description}", not "${problem}"`);
    const live = await page.eval(() => document.getElementById('log').getAttribute('role'));
    check(live === 'log', 'the transcript is not a log');

    // Typed fast: four replies at once, each problem still a node of its own.
    const record = newRecord();
    const four = [0, 1, 2, 3].map(() => '5');
    await page.type(four.map((text) => text + '\n').join(''));
    record.replies.push(...four);
    record.lines += four.map((text) => text + '\n').join('');
    state = await until(page, 'exercise 2', (s) => /\n2\.Zgjidhe :\n.*\n$/.test(s.out));
    for (let n = 4; n < 32; n++)
      state = await t.reply(page, state, record, String(rightReply(state.out)),
                            n === 31 ? questionAtEnd : problemOrQuestion);
    await audit('at the continue question');
    state = await t.reply(page, state, record, '1', waitAtEnd);
    await audit('at the wait');
    await page.press('k');
    state = await until(page, 'the end', (s) => s.status !== '');
    checkDialogue(state, record, 'key');
    await audit('after the end');
    await page.raw.close();
    console.log('axe-core: no violation at the first problem, the question, the wait and the end, light and dark');
  }
  void pageState;
}
