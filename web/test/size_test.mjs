// What the web page weighs, against its budget: each file of the page's folder raw
// and gzipped (zlib at level 9, as a server that compresses would send it), and
// everything the page loads by its first problem (the page with the program in
// it, its style, and its script) against 24 KiB raw and 12 KiB
// gzipped. It fails when a file grows past its budget, when a file comes that has
// none, or when the first problem's files together do; it is the web.size
// test.
//
//   node web/test/size_test.mjs [PAGE_FOLDER]      # build/web/web/page by default
//
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const KiB = 1024;

// Each file's budget, raw and gzipped, some room above what it weighs now.
export const budgets = {
  // The page, and in it the program's WebAssembly, packed, as base64.
  'index.html': [9 * KiB, 6 * KiB],
  'page.css': [4 * KiB, 2 * KiB],
  // The page's console, which runs the program.
  'zgjidhe.js': [12 * KiB, 5 * KiB],
  'sw.js': [4 * KiB, 2 * KiB],
  'manifest.webmanifest': [1 * KiB, 0.5 * KiB],
  'icons/icon-192.png': [6 * KiB, 6 * KiB],
  'icons/icon-512.png': [16 * KiB, 16 * KiB],
  'icons/icon-maskable-512.png': [8 * KiB, 8 * KiB],
  'LICENSE.txt': [2 * KiB, 1 * KiB],
};

// What the page loads before its first problem is on screen.
export const firstProblemFiles = ['index.html', 'page.css', 'zgjidhe.js'];
export const firstProblemBudget = [24 * KiB, 12 * KiB];

function filesIn(folder, under = '') {
  return fs.readdirSync(path.join(folder, under), { withFileTypes: true }).flatMap((entry) => {
    const name = path.posix.join(under, entry.name);
    return entry.isDirectory() ? filesIn(folder, name) : [name];
  });
}

// Each file's name, raw and gzipped size in bytes.
export function weigh(folder) {
  return filesIn(folder).sort().map((name) => {
    const bytes = fs.readFileSync(path.join(folder, name));
    return { name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  });
}

const kib = (bytes) => `${(bytes / KiB).toFixed(1)} KiB`;

function main() {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const folder = path.resolve(process.argv[2] ?? path.join(here, '../../build/web/web/page'));
  const faults = [];
  const total = { raw: 0, gzip: 0 };
  for (const { name, raw, gzip } of weigh(folder)) {
    const budget = budgets[name];
    let verdict = '';
    if (!budget) {
      verdict = '  NO BUDGET';
      faults.push(`${name} has no budget: give it one in web/test/size_test.mjs`);
    } else if (raw > budget[0] || gzip > budget[1]) {
      verdict = '  OVER';
      faults.push(`${name} is ${raw} bytes, ${gzip} gzipped: over its budget of ` +
                  `${kib(budget[0])}, ${kib(budget[1])}`);
    }
    if (firstProblemFiles.includes(name)) {
      total.raw += raw;
      total.gzip += gzip;
    }
    const limit = budget ? ` (budget ${kib(budget[0])} / ${kib(budget[1])})` : '';
    console.log(`${name.padEnd(28)} ${String(raw).padStart(6)} raw ${String(gzip).padStart(6)} gzip${limit}${verdict}`);
  }
  const missing = firstProblemFiles.filter((name) => !fs.existsSync(path.join(folder, name)));
  if (missing.length)
    faults.push(`missing: ${missing.join(', ')}`);
  console.log(`by the first problem (${firstProblemFiles.join(', ')}): ${total.raw} bytes ` +
              `(${kib(total.raw)}) raw, ${total.gzip} (${kib(total.gzip)}) gzip; budget ` +
              `${kib(firstProblemBudget[0])} / ${kib(firstProblemBudget[1])}`);
  if (total.raw > firstProblemBudget[0] || total.gzip > firstProblemBudget[1])
    faults.push('what the first problem needs is over its budget');
  for (const fault of faults)
    console.error(`FAILED: ${fault}`);
  process.exit(faults.length ? 1 : 0);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url))
  main();
