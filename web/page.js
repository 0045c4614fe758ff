// zgjidhe in a web page. MIT licence, Copyright (c) 2026 the zgjidhe authors.
//
// zgjidhe.js is the console program itself, built to WebAssembly. It reads standard
// input and writes standard output through three hooks that each run is given here
// (takeInput, showOutput, awaitKey). This file is the terminal around it: an xterm.js
// screen, and the line discipline a terminal driver gives a program that reads lines:
// echo, Backspace, a line handed over on Enter with its line break, typing ahead of
// the program, and Ctrl-D at the start of a line as the end of input.
'use strict';

(function () {
  const screen = document.getElementById('screen');
  const status = document.getElementById('status');
  const again = document.getElementById('again');

  const fontFamily = '"DejaVu Sans Mono", Menlo, Consolas, monospace';
  const fontSize = 18;

  // The terminal takes as many columns and rows as its room holds, so that at any
  // zoom nothing scrolls sideways and the last row stays in sight. The drill's
  // longest line is 32 characters.
  const scrollbarWidth = 14;
  function sizeThatFits() {
    const probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;line-height:normal';
    probe.style.fontFamily = fontFamily;
    probe.style.fontSize = fontSize + 'px';
    probe.textContent = 'W'.repeat(40);
    document.body.append(probe);
    const cell = probe.getBoundingClientRect();
    probe.remove();

    const style = getComputedStyle(screen);
    const width = screen.clientWidth - parseFloat(style.paddingLeft) -
                  parseFloat(style.paddingRight) - scrollbarWidth;
    const height = screen.clientHeight - parseFloat(style.paddingTop) -
                   parseFloat(style.paddingBottom);
    const clamp = (value, low, high) => Math.min(Math.max(value, low), high);
    return {
      cols: clamp(Math.floor(width / (cell.width / 40)), 32, 80),
      rows: clamp(Math.floor(height / Math.ceil(cell.height)), 4, 40),
    };
  }

  const term = new Terminal({
    screenReaderMode: true,
    cursorBlink: false,
    fontFamily,
    fontSize,
    scrollback: 1000,
    ...sizeThatFits(),
  });
  // Tab moves the focus on, as it does everywhere else on the page: with Tab taken
  // by the terminal, a keyboard could not leave it.
  term.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
  term.open(screen);
  new ResizeObserver(() => {
    const { cols, rows } = sizeThatFits();
    if (cols !== term.cols || rows !== term.rows)
      term.resize(cols, rows);
  }).observe(screen);

  const encoder = new TextEncoder();

  // One run of the program, from its start to its end.
  class Run {
    constructor() {
      this.sent = [];       // handed over and not yet read: byte chunks, null for the end of input
      this.line = [];       // the line being typed, one character an entry
      this.reader = null;   // the program's read while it waits: { size, resolve }
      this.keyWait = null;  // the program's wait for a key while it waits: its resolve
      this.ended = false;
      this.decoder = new TextDecoder();
    }

    // Resolves to at most size bytes of what was sent, as soon as there are any; to
    // no bytes at the end of input. The rest waits for the next read.
    takeInput(size) {
      return new Promise((resolve) => {
        this.reader = { size, resolve };
        this.deliver();
      });
    }

    // The program's bytes, as UTF-8, with its line breaks made the terminal's.
    showOutput(bytes) {
      term.write(this.decoder.decode(bytes, { stream: true }).replace(/\n/g, '\r\n'));
    }

    // Resolves at the next key press. Keys typed ahead and not read count, as a
    // terminal switched to single keys would hand them on; they are then dropped.
    awaitKey() {
      return new Promise((resolve) => {
        if (this.sent.length || this.line.length) {
          this.sent = [];
          this.line = [];
          resolve();
        } else {
          this.keyWait = resolve;
        }
      });
    }

    // What the terminal gives for one key press or one paste.
    typed(data) {
      if (this.keyWait) {
        const resolve = this.keyWait;
        this.keyWait = null;
        resolve();
        return;
      }
      // Arrows and function keys send escape sequences; a line has no use for them.
      if (data.startsWith('\x1b'))
        return;
      for (let ch of data) {
        if (ch === '\r' || ch === '\n') {
          term.write('\r\n');
          this.send(this.line.join('') + '\n');
        } else if (ch === '\x7f' || ch === '\b') {
          if (this.line.length) {
            this.line.pop();
            term.write('\b \b');
          }
        } else if (ch === '\x04') {
          // Ctrl-D: at the start of a line the end of input; within a line, the line
          // as it stands, without a line break.
          if (this.line.length)
            this.send(this.line.join(''));
          else
            this.sent.push(null);
        } else if (ch === '\x15') {
          // Ctrl-U: the line erased.
          term.write('\b \b'.repeat(this.line.length));
          this.line = [];
        } else {
          if (ch === '\t')
            ch = ' ';
          if (ch < ' ' || (ch >= '\x80' && ch < '\xa0'))
            continue;
          this.line.push(ch);
          term.write(ch);
        }
      }
      this.deliver();
    }

    send(text) {
      this.sent.push(encoder.encode(text));
      this.line = [];
    }

    deliver() {
      if (!this.reader || !this.sent.length)
        return;
      const { size, resolve } = this.reader;
      this.reader = null;
      const chunk = this.sent[0];
      if (chunk === null || chunk.length <= size)
        this.sent.shift();
      else
        this.sent[0] = chunk.subarray(size);
      resolve(chunk === null ? new Uint8Array(0) : chunk.subarray(0, size));
    }
  }

  let run = null;

  // A fresh instance of the program each time, so that nothing of a run carries over.
  function start() {
    const current = new Run();
    run = current;
    status.textContent = '';
    again.hidden = true;
    Zgjidhe({
      takeInput: (size) => current.takeInput(size),
      showOutput: (bytes) => current.showOutput(bytes),
      awaitKey: () => current.awaitKey(),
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
    if (run === current) {
      status.textContent = text;
      again.hidden = false;
    }
  }

  term.onData((data) => {
    if (run && !run.ended)
      run.typed(data);
  });
  again.addEventListener('click', () => {
    term.reset();
    start();
    term.focus();
  });

  start();
  term.focus();
})();
