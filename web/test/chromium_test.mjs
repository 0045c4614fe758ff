// What only Chromium can be made to do, for the page's test (page_test.mjs): phones
// and a tablet with touch, the keypad tapped, replies that come as text alone or as
// IME compositions (the DevTools protocol's Input.insertText and
// Input.imeSetComposition), a system keyboard over part of the window, the focus
// after "Tastiera" and 20 empty Enters, 320 px and 400 % zoom, offline after one
// visit, axe-core in both colour schemes, a browser that compiles no module of
// over 4 KiB at once, a megabyte pasted (as lines, and as one line), and updates
// on python3's http.server and busybox httpd from files with old dates.
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { literal, rightReply, texts, Failure } from './dialogue.mjs';
import { blockState, pasteInto, quizLines, watchFrames } from './lesson.mjs';
import { serve } from './serve.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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
  const bar = box(document.getElementById('bar').getBoundingClientRect());
  if (overlaps(log, bar) || overlaps(log, keys))
    faults.push('the bar or the keypad overlaps the log');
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

  // A phone or tablet of the viewport's size, with touch and a coarse pointer, at
  // the page; cdp is its DevTools session.
  async function openTouch(viewport) {
    const page = await open({ ...viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    const cdp = await page.raw.createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'pointer', value: 'coarse' }] });
    await page.goto(server.url);
    return { page, cdp };
  }

  // A whole quiz by taps on the keypad, right and wrong by turns (one reply mended
  // with ⌫), the problem and the field in sight at every problem, then 1 and the
  // wait ended by a tap on the transcript; or, given a number of problems, so many.
  async function keypadQuiz(name, viewport, problems = 33, smallest = 48) {
    const { page } = await openTouch(viewport);
    let state = await firstProblem(page);
    const keypad = await page.eval((wanted) => {
      const keys = [...document.querySelectorAll('#keypad button')];
      return {
        shown: !document.getElementById('keypad').hidden,
        logFont: parseFloat(getComputedStyle(document.getElementById('log')).fontSize),
        keyFont: parseFloat(getComputedStyle(document.querySelector('#keypad [data-key="1"]')).fontSize),
        help: document.getElementById('help-pad').hidden ? 'keyboard' : 'pad',
        inputMode: document.getElementById('reply').inputMode,
        small: keys.filter((key) => {
          const r = key.getBoundingClientRect();
          return r.width < wanted || r.height < wanted;
        }).map((key) => key.textContent),
        // Every key, "Tastiera" and "Fillo përsëri" inside the window.
        away: [...keys, document.getElementById('keys'), document.getElementById('again')]
          .filter((key) => {
            const r = key.getBoundingClientRect();
            return r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight;
          }).map((key) => key.textContent),
        // What a screen reader names each key, and what it shows.
        names: keys.map((key) => {
          const named = key.cloneNode(true);
          named.querySelectorAll('[aria-hidden="true"]').forEach((part) => part.remove());
          return key.getAttribute('aria-label') ?? named.textContent.trim();
        }).join(' '),
        shows: keys.map((key) => key.innerText.replace(/\s+/g, ' ').trim()).join(' '),
      };
    }, smallest);
    check(keypad.shown, `${name}: no keypad on a touch screen`);
    check(keypad.logFont >= keypad.keyFont, `${name}: problems in ${keypad.logFont} px, the keys' labels in ${keypad.keyFont} px`);
    check(keypad.help === 'pad', `${name}: the help with the keypad is for the ${keypad.help}`);
    check(keypad.inputMode === 'none', `${name}: the field's inputmode is "${keypad.inputMode}" with the keypad`);
    check(keypad.small.length === 0, `${name}: keys under ${smallest} px: ${keypad.small.join(' ')}`);
    check(keypad.away.length === 0, `${name}: out of the window: ${keypad.away.join(' ')}`);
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
  // 200 % zoom of a 360 by 640 phone: 180 by 320 px; each key 40 px, 80 on the
  // screen.
  await keypadQuiz('phone-zoom-200', { width: 180, height: 320 }, 12, 40);

  // ---- Pasted blank lines, and the network gone during the first visit ----

  // 100,000 empty lines pasted at a problem are echoed once, as typed ones are:
  // the problem stays in the log and in sight, and the reply after them is read.
  {
    const page = await open({ width: 1024, height: 768 });
    await page.goto(server.url);
    let state = await firstProblem(page);
    const record = newRecord();
    await page.eval(pasteInto, '\n'.repeat(100000));
    state = await until(page, 'the echo of the empty lines', (s) => s.echo === '\n');
    await sleep(300);
    await inSight(page, 'after 100,000 empty lines pasted');
    const answer = String(rightReply(state.out));
    record.replies.push('\n'.repeat(100000) + answer);
    record.lines += `\n${answer}\n`;
    state = await t.reply(page, state, { replies: [], lines: '' }, answer, problemOrQuestion);
    checkDialogue(state, record, 'open');
    await page.raw.close();
    console.log('100,000 empty lines pasted: echoed once, the problem in sight');
  }

  // The page loads, then the network drops before the service worker is fetched:
  // when it comes back, the worker is installed, and the page then opens offline.
  {
    let down = true;
    const own = await serve(pageFolder, { refuse: (name) => down && name === '/sw.js' });
    const page = await open({ width: 1024, height: 768 }, false);
    await page.goto(own.url);
    await firstProblem(page);
    await sleep(500);
    check(!(await page.raw.evaluate(() => navigator.serviceWorker.getRegistration())),
          'a worker was registered with the network down');
    await page.raw.setOfflineMode(true);
    down = false;
    await sleep(100);
    await page.raw.setOfflineMode(false);
    const controlled = await page.raw.evaluate(async () => {
      for (let waited = 0; waited < 15000 && !navigator.serviceWorker.controller; waited += 50)
        await new Promise((resolve) => setTimeout(resolve, 50));
      return navigator.serviceWorker.controller !== null;
    });
    check(controlled, 'no worker 15 s after the network came back');
    await page.raw.close();
    await own.close();
    const offline = await open({ width: 1024, height: 768 });
    await offline.raw.setOfflineMode(true);
    await offline.goto(own.url);
    await firstProblem(offline);
    await offline.raw.close();
    console.log('the network back after the first visit: the worker installed, the page offline');
  }

  // ---- Touch: the system keyboard, text alone and IME compositions ----

  // The keypad hidden: the system keyboard comes (inputmode text, Enter as send, a
  // font of 16 px or more, so that no browser zooms). It takes the bottom 45 % of a
  // 360 by 740 phone, the window resized for it (interactive-widget). Replies come
  // as text alone, with Enter as a 229 key and a line break as text, or as IME
  // compositions committed and then Enter; the problem and the field in sight at
  // every problem.
  {
    const { page, cdp } = await openTouch({ width: 360, height: 740 });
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

  // ---- The focus stays with the learner ----

  // On a desktop: a click on "Tastiera" shows the keypad and leaves the focus in the
  // field, so that 5 and Enter typed next are the reply (and Enter does not hide the
  // keypad again); a click again hides it, the focus in the field still. The help
  // follows the keypad.
  {
    const page = await open({ width: 1024, height: 768 });
    await page.goto(server.url);
    let state = await firstProblem(page);
    const record = newRecord();
    await page.raw.click('#keys');
    let look = await page.eval(() => ({ keypad: !document.getElementById('keypad').hidden,
                                        help: document.getElementById('help-pad').hidden ? 'keyboard' : 'pad',
                                        focused: document.activeElement.id }));
    check(look.keypad && look.help === 'pad' && look.focused === 'reply', `after "Tastiera": ${JSON.stringify(look)}`);
    state = await t.reply(page, state, record, '5');
    look = await page.eval(() => ({ keypad: !document.getElementById('keypad').hidden,
                                    focused: document.activeElement.id }));
    check(look.keypad && look.focused === 'reply', `after "Tastiera", 5 and Enter: ${JSON.stringify(look)}`);
    await page.raw.click('#keys');
    look = await page.eval(() => ({ keypad: !document.getElementById('keypad').hidden,
                                    help: document.getElementById('help-pad').hidden ? 'keyboard' : 'pad',
                                    focused: document.activeElement.id }));
    check(!look.keypad && look.help === 'keyboard' && look.focused === 'reply', `after "Tastiera" again: ${JSON.stringify(look)}`);
    state = await t.reply(page, state, record, String(rightReply(state.out)));
    checkDialogue(state, record, 'open');
    await page.raw.close();
    console.log('"Tastiera" on a desktop: the field keeps the focus');
  }

  // On a phone: a tap on "Tastiera" hides the keypad and puts the field in focus
  // afresh, with its inputmode for the system keyboard, which is what brings the
  // keyboard up. Then, the keypad back, Dërgo tapped 20 times on an empty field:
  // the problem stays in sight and one empty line is echoed; the reply after them
  // is read.
  {
    const { page } = await openTouch({ width: 360, height: 740 });
    let state = await firstProblem(page);
    await page.eval(() => {
      const field = document.getElementById('reply');
      window.zgjidheFocus = [];
      field.addEventListener('focus', () => window.zgjidheFocus.push(field.inputMode));
    });
    await page.raw.tap('#keys');
    const look = await page.eval(() => ({ keypad: !document.getElementById('keypad').hidden,
                                          focused: document.activeElement.id,
                                          focus: window.zgjidheFocus }));
    check(!look.keypad && look.focused === 'reply' && look.focus.at(-1) === 'text',
          `after "Tastiera" on a phone: ${JSON.stringify(look)}`);
    await page.raw.tap('#keys');
    const record = newRecord();
    for (let n = 0; n < 20; n++)
      await page.raw.tap('#keypad [data-key="Enter"]');
    record.replies.push('\n'.repeat(20) + rightReply(state.out));
    record.lines += '\n';
    await inSight(page, 'after 20 empty Enters');
    for (const ch of String(rightReply(state.out)))
      await page.raw.tap(`#keypad [data-key="${ch}"]`);
    await page.raw.tap('#keypad [data-key="Enter"]');
    record.lines += `${rightReply(state.out)}\n`;
    state = await after(page, state, problemOrQuestion, 'the problem after 20 empty Enters and a reply');
    await inSight(page, 'the problem after 20 empty Enters and a reply');
    checkDialogue(state, record, 'open');
    await page.raw.close();
    console.log('phone: "Tastiera" brings the field into focus for the system keyboard; 20 empty Enters keep the problem in sight');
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
  // 400 % zoom of the two common laptop screens.
  await narrow('zoom-400-1366x768', { width: 342, height: 192, deviceScaleFactor: 4 });
  await narrow('zoom-400-1024x768', { width: 256, height: 192, deviceScaleFactor: 4 });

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
    // The log is reviewed, replies and all, and not spoken; the program's writes are
    // spoken from a live region of their own.
    const live = await page.eval(() => ({
      role: document.getElementById('log').getAttribute('role'),
      live: document.getElementById('log').getAttribute('aria-live'),
      said: document.getElementById('said').getAttribute('aria-live'),
      hidden: document.querySelectorAll('#log [aria-hidden="true"]').length,
    }));
    check(live.role === 'log' && live.live === 'off' && live.said === 'polite' && live.hidden === 0,
          `the log and what is spoken: ${JSON.stringify(live)}`);

    // Typed fast: four replies at once, each problem still a node of its own.
    const record = newRecord();
    const four = [0, 1, 2, 3].map(() => '5');
    await page.type(four.map((text) => text + '\n').join(''));
    record.replies.push(...four);
    record.lines += four.map((text) => text + '\n').join('');
    state = await until(page, 'exercise 2', (s) => new RegExp(literal('\n2' + texts.PRODUCT_LEAD) + '.*\\n$').test(s.out));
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

  // ---- A browser that compiles no module of over 4 KiB at once ----

  // As Chromium did to version 11x, WebAssembly.Module, or WebAssembly.Instance,
  // throws a RangeError on the main thread for a module of more than 4 KiB: the
  // page then does it in the background, and a whole quiz, and a second run, are
  // as ever.
  for (const refused of ['Module', 'Instance']) {
    const page = await open({ width: 1366, height: 768 });
    await page.raw.evaluateOnNewDocument((name) => {
      const real = WebAssembly[name];
      const size = (what) => (what instanceof WebAssembly.Module ? 4097 : what.byteLength);
      const refusing = function (what, imports) {
        if (size(what) > 4096)
          throw new RangeError(`WebAssembly.${name === 'Module' ? 'Compile' : 'Instantiate'} is disallowed on the main thread, if the buffer size is larger than 4KB.`);
        return new real(what, imports);
      };
      refusing.prototype = real.prototype;
      WebAssembly[name] = refusing;
    }, refused);
    await page.goto(server.url);
    for (let run = 0; run < 2; run++) {
      let state = await firstProblem(page);
      const record = newRecord();
      for (let n = 0; n < 32; n++)
        state = await t.reply(page, state, record, String(rightReply(state.out)),
                              n === 31 ? questionAtEnd : problemOrQuestion);
      state = await t.reply(page, state, record, '1', waitAtEnd);
      await page.press('k');
      state = await until(page, 'the end', (s) => s.status !== '');
      checkDialogue(state, record, 'key');
      await page.eval(() => document.getElementById('again').click());
    }
    await page.raw.close();
    console.log(`WebAssembly.${refused} refused over 4 KiB: two runs, the dialogue exact`);
  }

  await bigBlocks(t);
  await updates(t);
}

// ---- A megabyte pasted ----

// About 1 MB of lines (0 to every problem and to every continue question, 1 at the
// last) and a quarter of it: the page answers them all to the key wait, draws all
// the while (no frame over 500 ms; the aim is 200, but the machine is shared), and
// takes four times as long for four times as much, give or take (under 8 times).
async function bigBlocks(t) {
  const times = [];
  for (const quizzes of [3972, 15887]) {
    const page = await t.open({ width: 1366, height: 768 });
    await page.goto(t.server.url);
    await t.firstProblem(page);
    const lines = quizLines(quizzes);
    lines[lines.length - 1] = '1';
    await page.eval(watchFrames);
    await page.eval(pasteInto, lines.join('\n') + '\n');
    let state;
    const deadline = Date.now() + 120000;
    while (!(state = await page.eval(blockState)).waiting) {
      check(Date.now() < deadline, `${lines.length * 2} bytes pasted: not answered within 120 s`);
      await sleep(50);
    }
    check(state.longest < 500, `${lines.length * 2} bytes pasted: a frame of ${state.longest.toFixed(0)} ms`);
    const kept = await page.eval(() => document.querySelectorAll('#transcript .piece').length);
    check(kept < 40, `${lines.length * 2} bytes pasted: the log keeps ${kept} pieces`);
    console.log(`${lines.length * 2} bytes pasted: answered in ${state.since.toFixed(0)} ms, ` +
                `the longest frame ${state.longest.toFixed(0)} ms`);
    times.push(state.since);
    await page.raw.close();
  }
  check(times[1] < 8 * times[0], `four times the block took ${(times[1] / times[0]).toFixed(1)} times as long`);
  await bigLine(t);
}

// One line of 1 MiB of digits at the first problem, a wrong reply: the next problem
// comes, and the log holds the line whole, in a few dozen pieces (in pieces of 2048
// characters it made 512, and a frame of them the page's longest task).
async function bigLine(t) {
  const page = await t.open({ width: 1366, height: 768 });
  await page.goto(t.server.url);
  await t.firstProblem(page);
  await page.eval(pasteInto, '1'.repeat(1 << 20) + '\n');
  const deadline = Date.now() + 60000;
  while (!/1{10}\n[^1]*\n(?:-?\d+ [*+-] -?\d+|x-\(-?\d+\)) = \n$/.test((await page.eval(blockState)).tail)) {
    check(Date.now() < deadline, 'a line of 1 MiB pasted: no next problem within 60 s');
    await sleep(50);
  }
  const log = await page.eval(() => ({
    whole: document.getElementById('transcript').textContent.includes('= \n' + '1'.repeat(1 << 20) + '\n'),
    pieces: document.querySelectorAll('#transcript .piece').length,
  }));
  check(log.whole, 'a line of 1 MiB pasted: the log does not hold it whole after the problem');
  check(log.pieces < 48, `a line of 1 MiB pasted: the log keeps it in ${log.pieces} pieces`);
  console.log(`a line of 1 MiB pasted: in the log whole, in ${log.pieces} pieces`);
  await page.raw.close();
}

// ---- Updates on plain static servers ----

// A plain static server on a free port of 127.0.0.1, as a school would run it:
// python3's http.server (Last-Modified, 304 to If-Modified-Since on the date
// alone, no Cache-Control, so the browser may take its copies for fresh for weeks)
// or busybox httpd (the same, with an ETag made of the date and the size). It
// resolves to { url, asks, close }; asks tells how many times a path was requested.
async function plainServer(kind, folder) {
  const port = await new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => resolve(free));
    });
  });
  const command = kind === 'python'
    ? ['python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, String(port)]]
    : ['busybox', ['httpd', '-f', '-vv', '-p', `127.0.0.1:${port}`, '-h', folder]];
  const server = spawn(...command, { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  server.stderr.on('data', (data) => {
    log += data;
  });
  const url = `http://127.0.0.1:${port}/`;
  for (let waited = 0; ; waited += 100) {
    const up = await new Promise((resolve) => http.get(url, (response) => {
      response.resume();
      resolve(true);
    }).on('error', () => resolve(false)));
    if (up)
      break;
    check(waited < 15000 && server.exitCode === null, `${command[0]} ${command[1][0]} did not answer`);
    await sleep(100);
  }
  return { url, asks: (name) => log.split(name).length - 1, close: () => server.kill() };
}

// As a school does it, on each server: the folder unpacked from a .zip, its files
// dated alike, a visit and another, each in a new tab. Then the next version put
// in place with the same dates (a repack with a fixed SOURCE_DATE_EPOCH); then the
// old one put back, dated older (a roll-back); then the next again, copied a few
// files at a time, with a visit after index.html, sw.js and page.css, before the
// script. At each change the visit after it shows the version before, whole, and
// the visit after that the new one, whole; the visit during the copy shows the old
// version, and the worker it fetches fails its install, leaving the old cache
// alone. No visit shows a page, style and script of two versions. The next version
// is this one with its version raised.
async function updates(t) {
  const version = /const version = '([^']+)'/.exec(fs.readFileSync(path.join(t.pageFolder, 'sw.js'), 'utf8'))[1];
  const next = version.replace(/\d+$/, (n) => String(Number(n) + 1));
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'zgjidhe-update-'));
  const files = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? files(path.join(dir, entry.name)).map((f) => `${entry.name}/${f}`) : [entry.name]);
  // Each version's folder, its script marked so that the test sees which ran.
  const made = {};
  for (const [name, raise] of [[version, false], [next, true]]) {
    const folder = path.join(root, name);
    fs.cpSync(t.pageFolder, folder, { recursive: true });
    for (const file of ['index.html', 'page.css', 'zgjidhe.js', 'sw.js']) {
      const text = fs.readFileSync(path.join(folder, file), 'utf8');
      fs.writeFileSync(path.join(folder, file), raise ? text.replaceAll(version, next) : text);
    }
    fs.appendFileSync(path.join(folder, 'zgjidhe.js'), `\ndocument.documentElement.dataset.script = '${name}';\n`);
    made[name] = folder;
  }
  const order = files(made[version]).sort();
  try {
    for (const kind of ['python', 'busybox'])
      await updatesOn(t, kind, path.join(root, kind), made, order, version, next);
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
}

async function updatesOn(t, kind, folder, made, order, version, next) {
  const copy = (name, names, when) => {
    for (const file of names) {
      fs.mkdirSync(path.dirname(path.join(folder, file)), { recursive: true });
      fs.copyFileSync(path.join(made[name], file), path.join(folder, file));
      fs.utimesSync(path.join(folder, file), when, when);
    }
  };
  const dated = new Date('2026-03-02T08:00:00Z');
  const older = new Date('2025-09-01T08:00:00Z');
  copy(version, order, dated);
  const server = await plainServer(kind, folder);
  try {
    // Which version the page, its style and its script are; once the worker is
    // done, the caches and what the one cache holds.
    const visit = async (what, shows, cached, installFails) => {
      const tried = '/zgjidhe.js';
      const before = server.asks(tried);
      const page = await t.open({ width: 1024, height: 768 });
      await page.goto(server.url);
      await t.firstProblem(page);
      const deadline = Date.now() + 15000;
      for (;;) {
        if (installFails) {
          while (server.asks(tried) === before) {
            check(Date.now() < deadline, `${kind}, ${what}: the worker of ${installFails} was not tried`);
            await sleep(50);
          }
        }
        const seen = await page.raw.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          const names = await caches.keys();
          const held = {};
          const cache = names.length === 1 ? await caches.open(names[0]) : null;
          for (const request of cache ? await cache.keys() : [])
            held[new URL(request.url).pathname.slice(1) || 'index.html'] = await (await cache.match(request)).text();
          const root = document.documentElement;
          return {
            page: root.dataset.version.replace('zgjidhe ', ''),
            style: getComputedStyle(root).getPropertyValue('--version').trim().replace(/"/g, '').replace('zgjidhe ', ''),
            script: root.dataset.script,
            busy: !registration || registration.installing !== null || registration.waiting !== null,
            names, held,
          };
        });
        if (!seen.busy && seen.names.length === 1 && seen.names[0] === `zgjidhe-${cached}` &&
            Object.keys(seen.held).length >= 8) {
          await page.raw.close();
          check(seen.page === seen.style && seen.page === seen.script,
                `${kind}, ${what}: the page is ${seen.page}, its style ${seen.style}, its script ${seen.script}`);
          check(seen.page === shows, `${kind}, ${what}: the page is ${seen.page}, not ${shows}`);
          for (const [name, text] of Object.entries(seen.held)) {
            if (/\.(html|css|js|txt|webmanifest)$/.test(name))
              check(fs.readFileSync(path.join(made[cached], name), 'utf8') === text,
                    `${kind}, ${what}: the cache of ${cached} holds another ${name}`);
          }
          return;
        }
        check(Date.now() < deadline, `${kind}, ${what}: after 15 s the caches are ` +
              `${seen.names.join(', ')}${seen.busy ? ', a worker still installing' : ''}`);
        await sleep(50);
      }
    };
    await visit('the first visit', version, version);
    await visit('the second visit', version, version);
    copy(next, order, dated);
    await visit('the visit after the next version, dated the same', version, next);
    await visit('the visit after that', next, next);
    copy(version, order, older);
    await visit('the visit after the roll-back, dated older', next, version);
    await visit('the visit after that', version, version);
    const first = ['index.html', 'sw.js', 'page.css'];
    copy(next, first, dated);
    await visit('the visit during the copy', version, version, next);
    copy(next, order.filter((file) => !first.includes(file)), dated);
    await visit('the visit after the copy', version, next);
    await visit('the visit after that', next, next);
    console.log(`updates on ${kind === 'python' ? "python's http.server" : 'busybox httpd'}: ` +
                `${next} dated as ${version}, ${version} back dated older, ${next} copied in two parts: ` +
                'each by the second visit, never two versions at once');
  } finally {
    server.close();
  }
}
