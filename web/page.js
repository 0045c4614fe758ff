/*! zgjidhe in a web page. MIT licence, Copyright (c) 2026 the zgjidhe authors. */
//
// zgjidhe.js is the console program itself, built to WebAssembly. It reads standard
// input and writes standard output through three hooks that each run is given here
// (takeInput, showOutput, awaitKey). This file is the console around it: the
// program's output as plain text, and a real input field where a terminal's cursor
// would be, with what a terminal's line discipline gave a program that reads lines:
// the line echoed and handed over with its line break on Enter, typing ahead of the
// program, several lines pasted at once, and Ctrl-D in an empty field as the end of
// input. Editing the line is the field's own, so IMEs, dictation and text-only
// keyboards work as they do in any field. A keypad on the page serves touch screens.
// The build puts the program's WebAssembly into index.html, packed and as base64,
// in a data block the page reads ("program"): it comes with the page, which a
// slow line would otherwise leave idle while the page waits for this script, and
// the folder also works opened from a disk, where nothing may be fetched.
//
// A class keeps the page open for a whole lesson, so a reply must cost the same at
// the two hundredth quiz as at the first: what is written is put into the log once a
// frame, in pieces of a few lines each, and the log keeps a scrollback of the
// current quiz and the whole quiz before it, as a terminal does. A pasted block is fed to the program in slices,
// so that the page draws and answers between them.

(function () {
  'use strict';
  const byId = (id) => document.getElementById(id);
  const log = byId('log');
  const transcript = byId('transcript');
  const line = byId('line');
  const field = byId('reply');
  const go = byId('go');
  const said = byId('said');
  const problem = byId('problem');
  const keypad = byId('keypad');
  const keys = byId('keys');
  const again = byId('again');
  const status = byId('status');
  const helpKeys = byId('help-keys');
  const helpPad = byId('help-pad');
  const encoder = new TextEncoder();
  // The version's mark, which the page, its style and this script each carry.
  const release = "zgjidhe @PROJECT_VERSION@";

  // The scrollback: the current quiz and the whole quiz before it, however many
  // lines their echoes take, dropped a piece at a time from the top. A quiz begins
  // with the head of its first exercise.
  const quizHead = /(?:^|\n)1\.Zgjidhe :\n/g;
  const keptQuizzes = 2;
  // Of a pasted block of more than a quarter of a megabyte with no two quizzes in
  // it yet, its last so many lines.
  const keptLines = 200;
  const bigChars = 256 * 1024;
  // Writes in one frame past which the page is taking a pasted block.
  const bigFrame = 4096;
  // A piece of the log is closed after so many lines, at the end of a line, or
  // after so many characters of one long line, so that a new line lays out one
  // small block rather than all the log.
  const pieceLines = 24;
  const pieceChars = 2048;
  // Of a long text, all but its last 16 pieces' worth goes into new pieces up to 32
  // times as big: closed as they are made and scrolled out of sight, they are not
  // laid out, and a line of a megabyte makes a few dozen pieces, not hundreds, each
  // of which its frame would style and lay out. The piece in sight, laid out, takes
  // no more than it would.
  const bigPiece = 32 * pieceChars;
  const lastPieces = 16 * pieceChars;
  // The program's part of a task when input is waiting, in ms: then the page draws.
  // A read is given at most so many bytes, a few hundred replies.
  const slice = 12;
  const readBytes = 1024;
  // Announcements kept in the live region; older ones have been spoken.
  const keptSaid = 8;

  // The run of the program the page shows; a new one when the learner starts again.
  // sent: lines handed over and not yet read, as bytes, null for the end of input;
  // reader: the program's read while it waits ({ size, resolve }); keyWait: the
  // program's wait for a key while it waits (its resolve); queued: what is to be put
  // into the log at the next frame, text and kind by turns; blank: whether an empty
  // line is already echoed since the program last wrote; paused: whether its read
  // waits for the next task, held: for the frame that shows what it wrote.
  let run = null;
  // The log's pieces, oldest first, with their lines, characters and the quizzes
  // begun in them; the quizzes begun in all.
  let pieces = [];
  let heads = 0;
  // The frame (and the timer, for a tab that draws no frames) that will put the
  // queue into the log; when the program's slice of the task began.
  let flushing = null;
  let sliceStart = -Infinity;
  let keypadWanted = matchMedia('(pointer: coarse)').matches;

  // ---- The program's side: the three hooks ----

  // Resolves to at most size bytes of what was sent, as soon as there are any; to
  // no bytes at the end of input. The rest waits for the next read.
  function takeInput(current, size) {
    return new Promise((resolve) => {
      current.reader = { size, resolve };
      deliver(current);
    });
  }

  // Once the program has had its slice of a task, the read waits for the next task,
  // so that a block of a megabyte keeps the page drawing and answering.
  function deliver(current) {
    if (!current.reader || !current.sent.length)
      return;
    const now = performance.now();
    if (now - sliceStart > slice + 50)
      sliceStart = now;
    else if (now - sliceStart > slice) {
      // What it wrote goes into the log first, at the frame, if one is to come.
      if (!current.paused) {
        current.paused = true;
        if (flushing)
          current.held = true;
        else
          resume(current);
      }
      return;
    }
    const { resolve } = current.reader;
    const size = Math.min(current.reader.size, readBytes);
    current.reader = null;
    const chunk = current.sent[0];
    if (chunk === null || chunk.length <= size)
      current.sent.shift();
    else
      current.sent[0] = chunk.subarray(size);
    resolve(chunk === null ? new Uint8Array(0) : chunk.subarray(0, size));
  }

  function resume(current) {
    setTimeout(() => {
      current.paused = false;
      sliceStart = performance.now();
      deliver(current);
    });
  }

  function showOutput(current, bytes) {
    const text = current.decoder.decode(bytes, { stream: true });
    if (run !== current || text === '')
      return;
    current.blank = false;
    queue(current, text, 'out');
  }

  // Resolves at the next key press. Lines typed ahead and not read count, as a
  // terminal switched to single keys would hand them on; they are then dropped.
  // While it waits, the page says what to do in place of the field.
  function awaitKey(current) {
    return new Promise((resolve) => {
      if (current.sent.length || field.value !== '') {
        current.sent = [];
        field.value = '';
        resolve();
        return;
      }
      current.keyWait = resolve;
      const focused = document.activeElement === field;
      line.hidden = true;
      go.hidden = false;
      if (focused)
        go.focus({ preventScroll: true });
      keepInView();
    });
  }

  function endWait() {
    const resolve = run.keyWait;
    run.keyWait = null;
    const focused = document.activeElement === go;
    go.hidden = true;
    line.hidden = false;
    if (focused)
      field.focus({ preventScroll: true });
    resolve();
  }

  // ---- The log ----

  function queue(current, text, kind) {
    current.queued.push(text, kind);
    if (flushing)
      return;
    // A frame, or a while when the tab is not drawn and no frame comes.
    const timer = setTimeout(flushNow, 100);
    flushing = { frame: requestAnimationFrame(flushNow), timer };
  }

  function flushNow() {
    if (cancelFlush())
      flush();
  }

  // False when no frame was to come.
  function cancelFlush() {
    if (!flushing)
      return false;
    cancelAnimationFrame(flushing.frame);
    clearTimeout(flushing.timer);
    flushing = null;
    return true;
  }

  // What was written since the last frame, into the log in one go: the log is read
  // back, not spoken, so each run of output or echo is one text, cut into pieces of
  // a few lines. What the program wrote is spoken from the live region, one node for
  // each write, so that a screen reader hears each problem once, as it comes, however
  // fast replies are typed or pasted; of a long block, its last writes.
  function flush() {
    const current = run;
    const items = current.queued;
    current.queued = [];
    let text = '';
    let kind = '';
    // The writes spoken, and the last, which holds the problem.
    let spoken = items.length;
    for (let at = items.length - 2, count = 0; at >= 0 && count < keptSaid; at -= 2) {
      if (items[at + 1] === 'out') {
        spoken = at;
        count++;
      }
    }
    const runs = [];
    let size = 0;
    for (let at = 0; at < items.length; at += 2) {
      size += items[at].length;
      if (items[at + 1] !== kind) {
        runs.push(text, kind);
        text = '';
        kind = items[at + 1];
      }
      text += items[at];
      if (kind === 'out' && at >= spoken) {
        const node = document.createElement('span');
        mark(node, items[at]);
        said.append(node);
      }
    }
    runs.push(text, kind);
    const { from, cut } = items.length > 2 * bigFrame || size > bigChars
      ? keptFrom(runs, size) : { from: 0, cut: 0 };
    runs[from] = runs[from].slice(cut);
    for (let at = from; at < runs.length; at += 2)
      put(runs[at], runs[at + 1]);
    trim();
    if (current.held) {
      current.held = false;
      resume(current);
    }
    if (spoken < items.length) {
      // The field's description is the problem it answers: the last line shown.
      const last = said.lastChild.textContent;
      current.output = (current.output + last).slice(-256);
      const rows = current.output.split('\n').filter((row) => row.trim() !== '');
      problem.textContent = (rows.pop() || '').trim();
    }
    keepInView();
  }

  // Where what a frame of a pasted block wrote begins to stay in the scrollback, as
  // a run and an offset in it: nothing before the head of the quiz before the
  // current one is put into the log, since it would leave it at once; nor, of more
  // than bigChars with fewer quizzes in it, any but its last lines.
  function keptFrom(runs, size) {
    let found = 0;
    for (let at = runs.length - 2; at >= 0; at -= 2) {
      if (runs[at + 1] !== 'out')
        continue;
      const starts = [...runs[at].matchAll(quizHead)].map((m) => m.index + (m[0][0] === '\n' ? 1 : 0));
      if (found + starts.length >= keptQuizzes)
        return { from: at, cut: starts[starts.length - (keptQuizzes - found)] };
      found += starts.length;
    }
    if (size <= bigChars)
      return { from: 0, cut: 0 };
    let count = 0;
    for (let at = runs.length - 2; at >= 0; at -= 2) {
      for (let end = runs[at].length; end > 0;) {
        const next = runs[at].lastIndexOf('\n', end - 1);
        if (next === -1)
          break;
        if (++count > keptLines)
          return { from: at, cut: next + 1 };
        end = next;
      }
    }
    return { from: 0, cut: 0 };
  }

  // The program's texts in English, marked so that a voice reads them as English.
  const english = /\[0=Yes\]\[1=No\]|Press any key to continue \. \. \. ?/g;
  function mark(node, text) {
    let from = 0;
    for (const match of text.matchAll(english)) {
      node.append(text.slice(from, match.index));
      const part = document.createElement('span');
      part.lang = 'en';
      part.textContent = match[0];
      node.append(part);
      from = match.index + match[0].length;
    }
    node.append(text.slice(from));
  }

  // Text into the log, a piece closed after so many lines at the end of a line, or
  // within a line after so many characters.
  function put(text, kind) {
    // The end of the line that from is in, found once for a long line.
    let lineEnd = -1;
    for (let from = 0; from < text.length;) {
      let piece = pieces[pieces.length - 1];
      if (!piece || piece.lines >= pieceLines || piece.chars >= pieceChars) {
        piece = { node: document.createElement('div'), lines: 0, chars: 0, heads: 0, ended: true };
        piece.node.className = 'piece';
        transcript.append(piece.node);
        pieces.push(piece);
      }
      const big = piece.chars === 0 && text.length - from > lastPieces + pieceChars;
      const room = big ? Math.min(bigPiece, text.length - from - lastPieces) : pieceChars - piece.chars;
      const atLineStart = piece.ended;
      let to = from;
      let count = 0;
      while (to < text.length && piece.lines + count < pieceLines) {
        if (lineEnd <= to)
          lineEnd = (text.indexOf('\n', to) + 1) || text.length;
        if (lineEnd - from > room) {
          if (to === from)
            to = from + room;
          break;
        }
        to = lineEnd;
        count += text[to - 1] === '\n' ? 1 : 0;
      }
      piece.ended = text[to - 1] === '\n';
      const part = text.slice(from, to);
      const node = document.createElement('span');
      node.className = kind;
      if (kind === 'out')
        mark(node, part);
      else
        node.textContent = part;
      piece.node.append(node);
      piece.lines += count;
      piece.chars += part.length;
      if (kind === 'out') {
        let begun = (part.match(quizHead) ?? []).length;
        if (!atLineStart && part.startsWith('1.Zgjidhe :\n'))
          begun--;
        piece.heads += begun;
        heads += begun;
      }
      from = to;
    }
  }

  // The oldest piece goes while the pieces after it hold the current quiz's head
  // and the head of the quiz before.
  function trim() {
    let gone = 0;
    for (; gone < pieces.length - 1 && heads - pieces[gone].heads >= keptQuizzes; gone++) {
      pieces[gone].node.remove();
      heads -= pieces[gone].heads;
    }
    if (gone)
      pieces.splice(0, gone);
    while (said.childNodes.length > keptSaid)
      said.firstChild.remove();
  }

  function clearLog() {
    cancelFlush();
    transcript.textContent = '';
    said.textContent = '';
    pieces = [];
    heads = 0;
  }

  // ---- The learner's side ----

  const active = () => run && !run.ended;

  // Bytes for the program's reads, or null for the end of input.
  function send(current, chunk) {
    current.sent.push(chunk);
    deliver(current);
  }

  // Lines, or the end of a line without its break, echoed and handed over.
  function hand(text) {
    sliceStart = performance.now();
    queue(run, text, 'echo');
    send(run, encoder.encode(text));
  }

  // An empty line is handed over as a terminal hands it, but echoed once only, so
  // that Enter tapped again and again does not push the problem out of sight.
  function sendLine() {
    if (!active())
      return;
    if (run.keyWait)
      return endWait();
    const text = field.value;
    field.value = '';
    const blank = text.trim() === '';
    if (blank && run.blank) {
      send(run, encoder.encode(text + '\n'));
    } else {
      run.blank = blank;
      hand(text + '\n');
    }
    keepInView();
  }

  // A block of lines, handed over whole and echoed as the same lines typed one by
  // one would be: of empty lines in a row, the first alone, and none after an empty
  // line already echoed. (With no lookbehind, which Safari lacks before 16.4.)
  const blankRun = /(^|\n)([^\S\n]*\n)(?:[^\S\n]*\n)+/g;
  const blankStart = /^(?:[^\S\n]*\n)+/;
  function handBlock(block) {
    let echo = block;
    if (/\n[^\S\n]*\n|^[^\S\n]*\n/.test(echo)) {
      echo = echo.replace(blankRun, (blanks, lineEnd, first) => lineEnd + first);
      if (run.blank)
        echo = echo.replace(blankStart, '');
    }
    run.blank = /(?:^|\n)[^\S\n]*\n$/.test(echo) || (run.blank && echo === '');
    sliceStart = performance.now();
    if (echo !== '')
      queue(run, echo, 'echo');
    send(run, encoder.encode(block));
  }

  // Ctrl-D: in an empty field the end of input; otherwise the line as it stands,
  // without a line break, as a terminal hands it over.
  function endOfInput() {
    if (field.value === '') {
      send(run, null);
    } else {
      const text = field.value;
      field.value = '';
      hand(text);
    }
  }

  // Text put into the field at its selection; each line break in it sends the line
  // before it, as a pasted block of replies does in a terminal. The block is handed
  // over and echoed at once.
  function insertText(text) {
    const start = field.selectionStart ?? field.value.length;
    const end = field.selectionEnd ?? start;
    const tail = field.value.slice(end);
    // A megabyte's block is scanned as few times as may be.
    if (text.includes('\t'))
      text = text.replace(/\t/g, ' ');
    if (text.includes('\r'))
      text = text.replace(/\r\n?/g, '\n');
    const all = field.value.slice(0, start) + text;
    const cut = all.lastIndexOf('\n') + 1;
    const block = all.slice(0, cut);
    const last = all.slice(cut);
    handBlock(block);
    field.value = last + tail;
    field.setSelectionRange(last.length, last.length);
    keepInView();
  }

  // At the wait, any key but those that only move the focus or modify another ends
  // it, and is not typed.
  const notAKey = new Set(['Tab', 'Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock']);
  document.addEventListener('keydown', (event) => {
    if (active() && run.keyWait && !notAKey.has(event.key) &&
        !(event.target instanceof HTMLButtonElement && event.target.closest('#bar'))) {
      event.preventDefault();
      endWait();
    }
  }, true);

  field.addEventListener('keydown', (event) => {
    if (event.defaultPrevented || !active())
      return;
    if (event.key === 'Enter' && !event.isComposing) {
      event.preventDefault();
      sendLine();
    } else if (event.ctrlKey && !event.altKey && event.key.toLowerCase() === 'd') {
      event.preventDefault();
      endOfInput();
    }
  });
  // Enter from keyboards that send no key for it (the IME's action key) submits.
  line.addEventListener('submit', (event) => {
    event.preventDefault();
    sendLine();
  });
  // Line breaks that come as text (some on-screen keyboards, dictation) rather
  // than as keys; and at the wait, text is a key.
  field.addEventListener('beforeinput', (event) => {
    if (!active() || event.inputType === 'insertCompositionText')
      return;
    const breaks = event.inputType === 'insertLineBreak' ||
                   event.inputType === 'insertParagraph';
    if (run.keyWait) {
      event.preventDefault();
      endWait();
    } else if (breaks) {
      event.preventDefault();
      sendLine();
    } else if (event.data && /[\r\n]/.test(event.data)) {
      event.preventDefault();
      insertText(event.data);
    }
  });
  // A field keeps one line, and the browser would drop the line breaks of a pasted
  // block: the page splits it into lines itself.
  field.addEventListener('paste', (event) => {
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!active() || !/[\r\n]/.test(text))
      return;
    event.preventDefault();
    if (run.keyWait)
      return endWait();
    insertText(text);
  });

  // A tap on the transcript, or on what the wait says, ends the wait; a tap on the
  // transcript puts the focus in the field.
  go.addEventListener('click', () => {
    if (active() && run.keyWait)
      endWait();
  });
  log.addEventListener('click', (event) => {
    if (event.target === go)
      return;
    if (active() && run.keyWait)
      endWait();
    const selection = getSelection();
    if (active() && !line.hidden && (!selection || selection.isCollapsed))
      field.focus({ preventScroll: true });
  });

  // ---- The keypad ----

  // A tap on a key keeps the focus (and the caret) in the field.
  keypad.addEventListener('mousedown', (event) => event.preventDefault());
  keypad.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button || !active())
      return;
    if (run.keyWait)
      return endWait();
    const key = button.dataset.key;
    if (key === 'Enter')
      return sendLine();
    const start = field.selectionStart ?? field.value.length;
    const end = field.selectionEnd ?? start;
    if (key === 'Backspace') {
      if (start === end && start > 0)
        field.setRangeText('', start - 1, start, 'end');
      else
        field.setRangeText('', start, end, 'end');
    } else {
      field.setRangeText(key, start, end, 'end');
    }
  });

  // While the keypad shows, no system keyboard comes up over the problem; hidden,
  // the system keyboard serves, with Enter as "send". The help says which.
  function showKeypad(shown) {
    keypad.hidden = !shown;
    field.inputMode = shown ? 'none' : 'text';
    keys.setAttribute('aria-pressed', String(shown));
    helpKeys.hidden = shown;
    helpPad.hidden = !shown;
    keepInView();
  }
  // The toggle gives the focus back to the field, where the learner was typing; put
  // there afresh, the field brings up the system keyboard of a touch screen.
  keys.addEventListener('click', () => {
    keypadWanted = keypad.hidden;
    showKeypad(keypadWanted);
    if (!active())
      return;
    if (line.hidden) {
      go.focus({ preventScroll: true });
    } else {
      field.blur();
      field.focus({ preventScroll: true });
    }
  });
  showKeypad(keypadWanted);

  // ---- The problem in view ----

  // When a system keyboard covers part of the window and the layout stays as it
  // was (as Safari does), the page is laid out in the part that shows.
  const viewport = window.visualViewport;
  function fitViewport() {
    const root = document.documentElement.style;
    if (viewport && Math.abs(viewport.scale - 1) < 0.01 &&
        viewport.height < innerHeight - 1)
      root.setProperty('--viewport-height', `${viewport.height}px`);
    else
      root.removeProperty('--viewport-height');
    keepInView();
  }
  if (viewport)
    viewport.addEventListener('resize', fitViewport);

  // The field (or what the wait says) follows the last line; both are scrolled into
  // the log's view and the window's.
  function keepInView() {
    log.scrollTop = log.scrollHeight;
    const cursor = !line.hidden ? field : !go.hidden ? go : null;
    if (cursor)
      cursor.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }

  // ---- The program ----

  // The program's WebAssembly is packed by the build (web/bundle.mjs), to two
  // thirds of its size, in a form that unpacks in a few lines and at once: a byte
  // under 128 is followed by that many bytes and one more, as they are; any other,
  // with the byte after it, repeats 3 to 10 bytes (bits 4 to 6, and 3) from 1 to
  // 4096 bytes back (the low 4 bits, the next byte, and 1).
  function unpack(data) {
    // Two bytes give at most ten.
    const out = new Uint8Array(5 * data.length);
    let size = 0;
    for (let at = 0; at < data.length;) {
      const token = data.charCodeAt(at++);
      if (token < 128) {
        for (const end = at + token + 1; at < end;)
          out[size++] = data.charCodeAt(at++);
      } else {
        const back = (((token & 15) << 8) | data.charCodeAt(at++)) + 1;
        for (let count = ((token >> 4) & 7) + 3; count > 0; count--, size++)
          out[size] = out[size - back];
      }
    }
    return out.subarray(0, size);
  }

  // Compiled once, at the first run; each run is a fresh instance, so that nothing
  // of a run carries over. Compiled and instantiated at once, so that the first
  // problem is in the page's first frame; but a browser may refuse that on the
  // main thread for a module of more than 4 KiB (Chromium did, to version 11x), and
  // then it is done in the background.
  let compiled = null;
  function instantiate(imports) {
    if (!compiled) {
      const bytes = unpack(atob(byId('program').textContent));
      try {
        compiled = new WebAssembly.Module(bytes);
      } catch {
        compiled = WebAssembly.compile(bytes);
      }
    }
    if (!(compiled instanceof WebAssembly.Module))
      return compiled.then((module) => WebAssembly.instantiate(module, imports));
    try {
      return new WebAssembly.Instance(compiled, imports);
    } catch {
      return WebAssembly.instantiate(compiled, imports);
    }
  }

  // Runs the program's main with the three hooks, and resolves to its exit status.
  // A hook that returns a promise suspends the program: its calls are unwound into
  // the memory that suspension() readies, main returns, and once the promise
  // settles they are wound back from there, and the hook's call returns what it
  // resolved to.
  async function runProgram(hooks) {
    let program = null;
    let suspension = 0;
    let waiting = null;
    let resumed = false;
    let result = 0;
    const memory = () => program.memory.buffer;
    // begin starts what the program waits for, and gives its promise.
    function suspend(begin) {
      if (resumed) {
        resumed = false;
        program.asyncify_stop_rewind();
        return result;
      }
      suspension = program.suspension();
      waiting = begin();
      program.asyncify_start_unwind(suspension);
      return 0;
    }
    const imports = {
      page: {
        takeInput: (at, size) => suspend(() => hooks.takeInput(size).then((chunk) => {
          new Uint8Array(memory(), at, chunk.length).set(chunk);
          return chunk.length;
        })),
        showOutput: (at, size) => hooks.showOutput(new Uint8Array(memory(), at, size)),
        awaitKey: () => suspend(() => hooks.awaitKey().then(() => 0)),
      },
      // The C library's clock, for the seed of each quiz: now, in nanoseconds.
      wasi_snapshot_preview1: {
        clock_time_get: (clock, precision, at) => {
          new DataView(memory()).setBigUint64(at, BigInt(Date.now()) * 1000000n, true);
          return 0;
        },
      },
    };
    program = (await instantiate(imports)).exports;
    program._initialize();
    let status = program.main(0, 0);
    while (waiting) {
      program.asyncify_stop_unwind();
      result = await waiting;
      waiting = null;
      program.asyncify_start_rewind(suspension);
      resumed = true;
      status = program.main(0, 0);
    }
    return status;
  }

  // ---- Runs ----

  // A fresh run of the program each time.
  function start() {
    // A run still going is ended as a closed console would end it, its input first,
    // so that its instance of the program ends and is let go.
    if (active()) {
      send(run, null);
      if (run.keyWait)
        endWait();
    }
    const current = { sent: [], reader: null, keyWait: null, ended: false, paused: false,
                      held: false, queued: [], blank: false, decoder: new TextDecoder(), output: '' };
    run = current;
    clearLog();
    problem.textContent = '';
    status.textContent = '';
    field.value = '';
    line.hidden = false;
    go.hidden = true;
    keys.hidden = false;
    showKeypad(keypadWanted);
    log.removeAttribute('tabindex');
    runProgram({
      takeInput: (size) => takeInput(current, size),
      showOutput: (bytes) => showOutput(current, bytes),
      awaitKey: () => awaitKey(current),
    })
      .then((exitStatus) => {
        finish(current, exitStatus === 0 ? 'Programi mbaroi.' : 'Programi mbaroi me një gabim.');
      }, (error) => {
        finish(current, 'Programi u ndal nga një gabim.');
        throw error;
      });
  }

  // After the end the field and the keypad go: there is nothing left to answer.
  function finish(current, text) {
    current.ended = true;
    if (run !== current)
      return;
    // The program's last words are in the log before the page says it has ended.
    flushNow();
    status.textContent = text;
    const focused = [field, go, keys].includes(document.activeElement) ||
                    keypad.contains(document.activeElement);
    line.hidden = true;
    go.hidden = true;
    keypad.hidden = true;
    keys.hidden = true;
    // With the field gone, the log is reached by the keyboard itself, to scroll it.
    log.tabIndex = 0;
    if (focused)
      again.focus();
  }

  again.addEventListener('click', () => {
    start();
    field.focus();
  });

  start();
  field.focus();

  // Installable and offline after one visit over http(s), once the first problem is
  // on screen, so as not to delay it. From file:// there is neither: a browser
  // refuses to read a manifest there, and to run a worker.
  // The worker registered is the version the server's sw.js carries, read past
  // the HTTP cache, under a name of its own (sw.js?v=1.0.1): a browser checks a
  // worker it knows with If-Modified-Since, and a server that answers 304 on the
  // date alone would never show a new version dated as the old or older. With
  // no network, or the network gone before the worker was installed, it is tried
  // again when the network comes back, and at the next visit.
  async function register() {
    if (!navigator.onLine)
      return;
    let wanted = release.slice('zgjidhe '.length);
    try {
      const response = await fetch('sw.js', { cache: 'no-store' });
      const found = /const version = '([^']+)'/.exec(response.ok ? await response.text() : '');
      if (found)
        wanted = found[1];
    } catch {}
    await navigator.serviceWorker.register(`sw.js?v=${encodeURIComponent(wanted)}`,
                                           { updateViaCache: 'none' });
  }
  function installable() {
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.append(manifest);
    if (!('serviceWorker' in navigator))
      return;
    const again = () => register().catch(() => {});
    addEventListener('online', again);
    again();
  }
  if (/^https?:$/.test(location.protocol))
    requestAnimationFrame(() => setTimeout(installable));
})();
