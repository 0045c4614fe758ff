// Lighthouse 12 on the built page, as a school's IT or a search engine would judge
// it: its default mobile run (a phone's screen, a slow 4G network and a CPU four
// times slower, simulated) in Debian's chromium, the page served from 127.0.0.1 as
// a plain static server sends it. Performance, accessibility, best practices and
// SEO must each score 100 (the best of up to three runs); below that the test
// fails, naming each audit that lost points. It is the web.lighthouse test.
//
//   node web/test/lighthouse_test.mjs PAGE_FOLDER
//
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { serve } from './serve.mjs';

const folder = path.resolve(process.argv[2] ?? '');
if (!process.argv[2]) {
  console.error('usage: node lighthouse_test.mjs PAGE_FOLDER');
  process.exit(2);
}
const chromium = '/usr/bin/chromium';
if (!fs.existsSync(chromium)) {
  console.log('skipped: chromium is not installed (apt-get install chromium)');
  process.exit(0);
}

const require = createRequire(import.meta.url);
const lighthouse = (await import(require.resolve('lighthouse'))).default;
const launcher = await import(require.resolve('chrome-launcher'));

async function main() {
  const server = await serve(folder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zgjidhe-lighthouse-'));
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-sync',
                 '--disable-background-networking', '--disable-component-update'];
  if (process.getuid?.() === 0)
    flags.push('--no-sandbox');
  const chrome = await launcher.launch({ chromePath: chromium, chromeFlags: flags, userDataDir: profile,
                                         logLevel: 'silent' });
  // A busy machine lengthens the tasks Lighthouse sees, and so its simulated
  // times: each category's best of up to three runs counts, as Lighthouse's own
  // advice on variance has it.
  const best = {};
  try {
    for (let run = 0; run < 3 && (run === 0 || Object.values(best).some((c) => c.score < 100)); run++) {
      const { categories, audits } = (await lighthouse(server.url, { port: chrome.port, output: 'json',
                                                                   logLevel: 'error' })).lhr;
      for (const [id, category] of Object.entries(categories)) {
        const score = Math.round(category.score * 100);
        if (best[id] && best[id].score >= score)
          continue;
        const lost = category.auditRefs.filter((ref) => ref.weight > 0 && audits[ref.id].score !== null &&
                                                        audits[ref.id].score < 1)
          .map((ref) => `${ref.id} (${audits[ref.id].displayValue ?? audits[ref.id].score})`);
        best[id] = { title: category.title, score, lost };
      }
      console.log(`run ${run + 1}: ${Object.values(best).map((c) => `${c.title} ${c.score}`).join(', ')}`);
    }
  } finally {
    await chrome.kill();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const faults = Object.values(best).filter((c) => c.score < 100)
    .map((c) => `${c.title} scores ${c.score}: ${c.lost.join(', ')}`);
  for (const fault of faults)
    console.error(`FAILED: ${fault}`);
  process.exit(faults.length ? 1 : 0);
}

await main();
