// What a lesson does to the page, measured inside it, for the page's tests and its
// benchmark (bench/web-lesson.mjs): the main thread's work for one reply, blocks of
// replies pasted at once, and the longest frame while they are answered. Each
// function is sent into the page as source, so it is kept free of outer names.
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

// Sends one reply as Enter in the field sends it, and resolves to the main thread's
// work for it in ms: the handler and the program up to the next task, and the
// page's frame that puts it into the log (from a frame callback asked for before
// the page's own to one asked for after it), not the wait for that frame.
export function replyCost(text) {
  return new Promise((resolve) => {
    const field = document.getElementById('reply');
    let frameStart = 0;
    let handled = 0;
    requestAnimationFrame(() => {
      frameStart = performance.now();
    });
    const start = performance.now();
    field.value = text;
    field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    requestAnimationFrame(() => {
      const frame = performance.now() - frameStart;
      setTimeout(() => resolve(handled + frame));
    });
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      handled = performance.now() - start;
    };
    channel.port2.postMessage(0);
  });
}

// Pastes text into the field as a browser does, with its clipboard data (Firefox
// gives a script's paste event none unless it is given), and notes the time. With
// no text, the text staged: a megabyte sent into the page through the DevTools
// protocol costs its renderer a task of its own, longer than the paste.
export function pasteInto(text = window.zgjidheStaged) {
  const field = document.getElementById('reply');
  const data = new DataTransfer();
  data.setData('text/plain', text);
  const event = new Event('paste', { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'clipboardData', { value: data });
  window.zgjidhePasted = performance.now();
  if (field.dispatchEvent(event))
    field.setRangeText(text.replace(/[\r\n]/g, ''), field.selectionStart, field.selectionEnd, 'end');
}

export function stagePaste(text) {
  window.zgjidheStaged = text;
}

// The longest time between two frames from now on, in ms, kept in the page, and
// the longest task, where the engine has the Long Tasks API (null where not).
export function watchFrames() {
  const frames = { last: performance.now(), longest: 0, task: null };
  window.zgjidheFrames = frames;
  window.zgjidheTasks?.disconnect();
  if (PerformanceObserver.supportedEntryTypes.includes('longtask')) {
    // Only tasks over 50 ms are reported.
    frames.task = 0;
    window.zgjidheTasks = new PerformanceObserver((list) => list.getEntries().forEach((entry) => {
      frames.task = Math.max(frames.task, entry.duration);
    }));
    window.zgjidheTasks.observe({ type: 'longtask' });
  }
  const step = () => {
    const now = performance.now();
    frames.longest = Math.max(frames.longest, now - frames.last);
    frames.last = now;
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

// Counts the quizzes begun from now on (exercise 1's head, written into the log),
// in the page; each node of the log once, the kept and the let go.
export function watchQuizzes() {
  const counted = { quizzes: 0 };
  const marked = new WeakSet();
  window.zgjidheQuizzes = counted;
  const take = (node) => {
    if (!(node instanceof Element))
      return;
    for (const span of node.matches('.out') ? [node] : node.querySelectorAll('.out')) {
      if (!marked.has(span)) {
        marked.add(span);
        counted.quizzes += (span.textContent.match(/(?:^|\n)1\.Zgjidhe :\n/g) ?? []).length;
      }
    }
  };
  const transcript = document.getElementById('transcript');
  transcript.querySelectorAll('.out').forEach((span) => marked.add(span));
  new MutationObserver((records) => records.forEach((record) => record.addedNodes.forEach(take)))
    .observe(transcript, { childList: true, subtree: true });
}

// Whether the page waits for a key (a long block has been answered to its end), the
// ms since the paste, and the longest frame and task since watchFrames.
export function blockState() {
  return {
    waiting: !document.getElementById('go').hidden,
    since: performance.now() - window.zgjidhePasted,
    longest: window.zgjidheFrames ? window.zgjidheFrames.longest : 0,
    task: window.zgjidheFrames ? window.zgjidheFrames.task : null,
    problem: document.getElementById('problem').textContent,
    quizzes: window.zgjidheQuizzes ? window.zgjidheQuizzes.quizzes : 0,
    // The end of what the log shows.
    tail: document.getElementById('transcript').textContent.slice(-100),
  };
}

// The replies of whole quizzes, as lines: 0 to every problem and 0 to go on.
export const quizLines = (quizzes) => Array(quizzes * 33).fill('0');

// The mean of the lowest quarter: what a reply costs when nothing else runs beside
// it, steady on a machine busy with other work, which can only add to a cost.
export const lowMean = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const low = sorted.slice(0, Math.max(1, Math.floor(sorted.length / 4)));
  return low.reduce((sum, value) => sum + value, 0) / low.length;
};

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
