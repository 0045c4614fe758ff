// How soon a learner sees the web page's first problem, cold, on slow networks and a
// slow machine: Debian's chromium through puppeteer-core (web/'s npm packages), the
// network and CPU throttled by the DevTools protocol, the HTTP cache off, from a
// server on 127.0.0.1 that does not compress (web/test/serve.mjs). Each load is a
// fresh tab; the time is from the start of the navigation to the paint that shows
// the first problem (Element Timing).
//
//   node bench/web-load.mjs [PAGE_FOLDER] [RUNS]   # build/web/web/page, 7 runs
//
// Scenarios: 400 kbit/s with 400 ms round trips, 10 Mbit/s with 40 ms, and offline
// after one visit (the service worker's cache), each with the CPU 4 times slower;
// and unthrottled, for comparison. It prints the median, the fastest and the
// slowest of the runs, and what was loaded by the first problem; and the same for
// the floor: the same page and style without the script, with a first problem put
// into its log as text, what the page would cost with no program; and for the
// floor without the program's data block in its HTML either, the text alone.
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../web/test/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = path.resolve(process.argv[2] ?? path.join(here, '../build/web/web/page'));
const runs = Number(process.argv[3] ?? 7);
const require = createRequire(path.join(here, '../web/package.json'));
const puppeteer = (await import(require.resolve('puppeteer-core'))).default;

const kbit = (n) => (n * 1000) / 8;
const scenarios = [
  { name: '400 kbit/s, 400 ms, CPU 4x', network: { latency: 400, down: kbit(400) }, cpu: 4 },
  { name: '10 Mbit/s, 40 ms, CPU 4x', network: { latency: 40, down: kbit(10000) }, cpu: 4 },
  { name: 'unthrottled', cpu: 1 },
  { name: 'offline after one visit, CPU 4x', offline: true, cpu: 4 },
];

// Put into the page before any of its scripts: the moment the first problem is
// painted, and what had been loaded by then. Each element put into the page is
// marked for the browser's Element Timing, which gives the time its text was
// painted: the floor's problem is in the page's HTML, the page's is put in by its
// script, and both are timed the same way, at the paint that shows it.
function watchFirstProblem() {
  const problem = / \* -?\d+ = /;
  new PerformanceObserver((list, observer) => {
    const entry = list.getEntries().find((each) => each.element && problem.test(each.element.textContent));
    if (!entry)
      return;
    observer.disconnect();
    window.firstProblem = {
      at: entry.renderTime || entry.loadTime,
      // Those loaded by then: a resource's entry comes when it has loaded.
      loaded: [performance.getEntriesByType('navigation')[0],
               ...performance.getEntriesByType('resource')]
        .filter((each) => each.responseEnd <= entry.renderTime)
        .map((each) => ({ name: each.name, bytes: each.encodedBodySize,
                          transfer: each.transferSize })),
    };
  }).observe({ type: 'element', buffered: true });
  const mark = (node) => {
    if (node.nodeType === Node.ELEMENT_NODE) {
      node.setAttribute('elementtiming', 'zgjidhe');
      node.querySelectorAll('*').forEach((each) => each.setAttribute('elementtiming', 'zgjidhe'));
    }
  };
  new MutationObserver((changes) => {
    for (const change of changes)
      change.addedNodes.forEach(mark);
  }).observe(document, { childList: true, subtree: true });
}

async function load(context, url, scenario) {
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  if (scenario.network)
    await page.emulateNetworkConditions({ latency: scenario.network.latency,
                                          download: scenario.network.down,
                                          upload: scenario.network.down });
  if (scenario.offline)
    await page.setOfflineMode(true);
  await page.emulateCPUThrottling(scenario.cpu);
  await page.evaluateOnNewDocument(watchFirstProblem);
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 60000 });
  await page.waitForFunction(() => window.firstProblem, { timeout: 60000, polling: 50 });
  const result = await page.evaluate(() => window.firstProblem);
  await page.close();
  return result;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zgjidhe-bench-'));
  const server = await serve(folder);
  // The floors' folders: index.html without its script, the problem in its log;
  // and the same without the program's data block either, the text alone.
  const html = fs.readFileSync(path.join(folder, 'index.html'), 'utf8')
    .replace(/<script [^>]*><\/script>\n?/, '')
    .replace('<div id="transcript"></div>', '<div id="transcript">1.Zgjidhe :\n-3 * -7 = \n</div>');
  const floors = [];
  for (const [name, text] of [['the floor, the page with no script', html],
                              ['  and with no program in it', html.replace(/<!--(?:(?!-->)[^])*-->\n<script type="application\/octet-stream"[^]*?<\/script>\n/, '')]]) {
    const floorFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'zgjidhe-floor-'));
    fs.writeFileSync(path.join(floorFolder, 'index.html'), text);
    fs.copyFileSync(path.join(folder, 'page.css'), path.join(floorFolder, 'page.css'));
    floors.push({ name, folder: floorFolder, size: text.length, server: await serve(floorFolder) });
  }
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', `--user-data-dir=${profile}`, 'about:blank'];
  if (process.getuid?.() === 0)
    args.unshift('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', pipe: true,
                                           ignoreDefaultArgs: true, args });
  try {
    console.log(`${(await browser.version())}, ${runs} runs each, ${os.cpus().length} cores`);
    // Each cold load in a browser context of its own, with no service worker and
    // nothing cached; the offline loads in one that was visited once, whose
    // service worker then answers.
    for (const scenario of scenarios) {
      let visited = null;
      if (scenario.offline) {
        visited = await browser.createBrowserContext();
        const page = await visited.newPage();
        await page.goto(server.url);
        await page.evaluate(async () => {
          await navigator.serviceWorker.ready;
          while (!navigator.serviceWorker.controller)
            await new Promise((resolve) => setTimeout(resolve, 20));
        });
        await page.close();
      }
      const times = [];
      let loaded;
      for (let run = 0; run < runs; run++) {
        const context = visited ?? await browser.createBrowserContext();
        const result = await load(context, server.url, scenario);
        if (!visited)
          await context.close();
        times.push(result.at);
        loaded = result.loaded;
      }
      await visited?.close();
      const files = loaded.map((entry) => `${new URL(entry.name).pathname.slice(1) || 'index.html'} ${entry.bytes}`);
      const bytes = loaded.reduce((sum, entry) => sum + entry.bytes, 0);
      const sent = loaded.reduce((sum, entry) => sum + entry.transfer, 0);
      console.log(`${scenario.name.padEnd(34)} median ${median(times).toFixed(0).padStart(5)} ms, ` +
                  `${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)}; ` +
                  `by the first problem ${bytes} bytes (${sent} over the network): ${files.join(', ')}`);
      for (const floor of scenario.offline ? [] : floors) {
        const floorTimes = [];
        for (let run = 0; run < runs; run++) {
          const context = await browser.createBrowserContext();
          floorTimes.push((await load(context, floor.server.url, scenario)).at);
          await context.close();
        }
        console.log(`  ${floor.name.padEnd(34)} median ` +
                    `${median(floorTimes).toFixed(0).padStart(5)} ms, ` +
                    `${Math.min(...floorTimes).toFixed(0)} to ${Math.max(...floorTimes).toFixed(0)}; ` +
                    `page / floor ${(median(times) / median(floorTimes)).toFixed(2)} (its index.html ${floor.size} bytes)`);
      }
    }
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    for (const floor of floors) {
      await floor.server.close();
      fs.rmSync(floor.folder, { recursive: true, force: true });
    }
  }
}

await main();
