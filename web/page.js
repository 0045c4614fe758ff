// zgjidhe in a web page. MIT licence, Copyright (c) 2026 the zgjidhe authors.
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
// It is put at the end of zgjidhe.js, so that the page has one script to fetch.

(function () {
  'use strict';
  const byId = (id) => document.getElementById(id);
  const log = byId('log');
  const transcript = byId('transcript');
  const line = byId('line');
  const field = byId('reply');
  const problem = byId('problem');
  const keypad = byId('keypad');
  const keys = byId('keys');
  const again = byId('again');
  const status = byId('status');
  const encoder = new TextEncoder();

  // The run of the program the page shows; a new one when the learner starts again.
  // sent: lines handed over and not yet read, as bytes, null for the end of input;
  // reader: the program's read while it waits ({ size, resolve }); keyWait: the
  // program's wait for a key while it waits (its resolve).
  let run = null;

  // ---- The program's side: the three hooks ----

  // Resolves to at most size bytes of what was sent, as soon as there are any; to
  // no bytes at the end of input. The rest waits for the next read.
  function takeInput(current, size) {
    return new Promise((resolve) => {
      current.reader = { size, resolve };
      deliver(current);
    });
  }

  function deliver(current) {
    if (!current.reader || !current.sent.length)
      return;
    const { size, resolve } = current.reader;
    current.reader = null;
    const chunk = current.sent[0];
    if (chunk === null || chunk.length <= size)
      current.sent.shift();
    else
      current.sent[0] = chunk.subarray(size);
    resolve(chunk === null ? new Uint8Array(0) : chunk.subarray(0, size));
  }

  // Each write of the program is a node of its own in the log, so that a screen
  // reader announces each problem once, as it comes, however fast replies are typed.
  function showOutput(current, bytes) {
    const text = current.decoder.decode(bytes, { stream: true });
    if (run !== current || text === '')
      return;
    append(text, 'out');
    // Only the end of the output is kept, which holds its last lines whole: the
    // program's lines are short, and a long session must not cost more each write.
    current.output = (current.output + text).slice(-256);
    // The field's description is the problem it answers: the last line shown.
    const lines = current.output.split('\n').filter((row) => row.trim() !== '');
    problem.textContent = (lines.pop() || '').trim();
    keepInView();
  }

  // Resolves at the next key press. Lines typed ahead and not read count, as a
  // terminal switched to single keys would hand them on; they are then dropped.
  function awaitKey(current) {
    return new Promise((resolve) => {
      if (current.sent.length || field.value !== '') {
        current.sent = [];
        field.value = '';
        resolve();
      } else {
        current.keyWait = resolve;
      }
    });
  }

  function endWait() {
    const resolve = run.keyWait;
    run.keyWait = null;
    resolve();
  }

  // ---- The learner's side ----

  function append(text, kind) {
    const node = document.createElement('span');
    node.className = kind;
    node.textContent = text;
    // The learner's screen reader spoke the reply as it was typed.
    if (kind === 'echo')
      node.setAttribute('aria-hidden', 'true');
    transcript.append(node);
  }

  const active = () => run && !run.ended;

  // A line, or the end of a line without its break, echoed and handed over.
  function hand(text) {
    append(text, 'echo');
    run.sent.push(encoder.encode(text));
    deliver(run);
  }

  function sendLine() {
    if (!active())
      return;
    if (run.keyWait)
      return endWait();
    const text = field.value;
    field.value = '';
    hand(text + '\n');
    keepInView();
  }

  // Ctrl-D: in an empty field the end of input; otherwise the line as it stands,
  // without a line break, as a terminal hands it over.
  function endOfInput() {
    if (field.value === '') {
      run.sent.push(null);
      deliver(run);
    } else {
      const text = field.value;
      field.value = '';
      hand(text);
    }
  }

  // Text put into the field at its selection; each line break in it sends the line
  // before it, as a pasted block of replies does in a terminal.
  function insertText(text) {
    const start = field.selectionStart ?? field.value.length;
    const end = field.selectionEnd ?? start;
    const rows = text.replace(/\t/g, ' ').split(/\r\n|\r|\n/);
    const tail = field.value.slice(end);
    let head = field.value.slice(0, start);
    for (const row of rows.slice(0, -1)) {
      field.value = '';
      hand(head + row + '\n');
      head = '';
    }
    const last = head + rows[rows.length - 1];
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

  // A tap on the transcript ends the wait, and puts the focus in the field.
  log.addEventListener('click', () => {
    if (active() && run.keyWait)
      endWait();
    const selection = getSelection();
    if (active() && (!selection || selection.isCollapsed))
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
  // the system keyboard serves, with Enter as "send".
  function showKeypad(shown) {
    keypad.hidden = !shown;
    field.inputMode = shown ? 'none' : 'text';
    keys.setAttribute('aria-pressed', String(shown));
    keepInView();
  }
  keys.addEventListener('click', () => showKeypad(keypad.hidden));
  showKeypad(matchMedia('(pointer: coarse)').matches);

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

  // The field follows the last line; both are scrolled into the log's view and the
  // window's.
  function keepInView() {
    log.scrollTop = log.scrollHeight;
    if (!line.hidden)
      field.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }

  // ---- Runs ----

  // A fresh instance of the program each time, so that nothing of a run carries over.
  function start() {
    // A run still going is ended as a closed console would end it, its input first,
    // so that its instance of the program ends and is let go.
    if (active()) {
      run.sent.push(null);
      deliver(run);
      if (run.keyWait)
        endWait();
    }
    const current = { sent: [], reader: null, keyWait: null, ended: false,
                      decoder: new TextDecoder(), output: '' };
    run = current;
    transcript.textContent = '';
    problem.textContent = '';
    status.textContent = '';
    field.value = '';
    line.hidden = false;
    log.removeAttribute('tabindex');
    Zgjidhe({
      takeInput: (size) => takeInput(current, size),
      showOutput: (bytes) => showOutput(current, bytes),
      awaitKey: () => awaitKey(current),
    })
      .then((program) => program.ccall('main', 'number', [], [], { async: true }))
      .then((exitStatus) => {
        finish(current, exitStatus === 0 ? 'Programi mbaroi.' : 'Programi mbaroi me një gabim.');
      }, (error) => {
        finish(current, 'Programi u ndal nga një gabim.');
        throw error;
      });
  }

  function finish(current, text) {
    current.ended = true;
    if (run !== current)
      return;
    status.textContent = text;
    const focused = document.activeElement === field;
    line.hidden = true;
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
  function installable() {
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.append(manifest);
    if ('serviceWorker' in navigator)
      navigator.serviceWorker.register('sw.js').catch(() => {});
  }
  if (/^https?:$/.test(location.protocol))
    requestAnimationFrame(() => setTimeout(installable));
})();
