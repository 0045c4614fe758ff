// Puts the program's WebAssembly into the page: packed (as the page's unpack()
// reads it) and as base64, in place of WEBASSEMBLY in index.html's data block. It
// stops, saying why, when the program imports or exports other than what the
// script gives and calls: the program's link takes any symbol it lacks for an
// import, so a missing function would otherwise show only in a browser.
//
//   node bundle.mjs INDEX_HTML PROGRAM_WASM OUTPUT_HTML
//   node bundle.mjs --graph OUTPUT_JSON     # for wasm-metadce: what the page calls
//
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import fs from 'node:fs';

const imports = ['page.awaitKey', 'page.showOutput', 'page.takeInput',
                 'wasi_snapshot_preview1.clock_time_get'];
const exports = ['_initialize', 'asyncify_start_rewind', 'asyncify_start_unwind',
                 'asyncify_stop_rewind', 'asyncify_stop_unwind', 'main', 'memory', 'suspension'];

function fail(why) {
  console.error(`bundle.mjs: ${why}`);
  process.exit(1);
}

if (process.argv[2] === '--graph') {
  const nodes = exports.map((name) => ({ name, export: name }));
  fs.writeFileSync(process.argv[3],
                   JSON.stringify([{ name: 'page', root: true, reaches: exports }, ...nodes], null, 1));
  process.exit(0);
}

// Runs of bytes as they are (a byte under 128: that many and one more follow), and
// repeats of 3 to 10 bytes from 1 to 4096 bytes back (two bytes: 128 + (length - 3)
// * 16 + (distance - 1) / 256, then the rest of distance - 1). Each repeat is the
// longest there is, the nearest of the longest; the same bytes give the same
// packing on every machine.
function pack(bytes) {
  const out = [];
  let literals = [];
  const flush = () => {
    if (literals.length)
      out.push(literals.length - 1, ...literals);
    literals = [];
  };
  for (let at = 0; at < bytes.length;) {
    let length = 0;
    let back = 0;
    for (let from = at - 1; from >= Math.max(0, at - 4096); from--) {
      let count = 0;
      while (count < 10 && at + count < bytes.length && bytes[from + count] === bytes[at + count])
        count++;
      if (count > length) {
        length = count;
        back = at - from;
      }
    }
    if (length >= 3) {
      flush();
      out.push(128 + (length - 3) * 16 + ((back - 1) >> 8), (back - 1) & 255);
      at += length;
    } else {
      literals.push(bytes[at++]);
      if (literals.length === 128)
        flush();
    }
  }
  flush();
  return Buffer.from(out);
}

// What the page's unpack() does, to check the packing.
function unpack(packed) {
  const out = [];
  for (let at = 0; at < packed.length;) {
    const token = packed[at++];
    if (token < 128) {
      out.push(...packed.subarray(at, at + token + 1));
      at += token + 1;
    } else {
      const back = (((token & 15) << 8) | packed[at++]) + 1;
      for (let count = ((token >> 4) & 7) + 3; count > 0; count--)
        out.push(out[out.length - back]);
    }
  }
  return Buffer.from(out);
}

const [page, program, output] = process.argv.slice(2);
const bytes = fs.readFileSync(program);
const module = new WebAssembly.Module(bytes);
const names = (list) => list.map((entry) => entry.module ? `${entry.module}.${entry.name}` : entry.name).sort();
const imported = names(WebAssembly.Module.imports(module));
const exported = names(WebAssembly.Module.exports(module));
if (imported.join() !== imports.join())
  fail(`${program} imports ${imported.join(', ')}; the page gives ${imports.join(', ')}`);
if (exported.join() !== exports.join())
  fail(`${program} exports ${exported.join(', ')}; the page calls ${exports.join(', ')}`);
const text = fs.readFileSync(page, 'utf8');
const parts = text.split('>WEBASSEMBLY</script>');
if (parts.length !== 2)
  fail(`${page} must hold one data block of WEBASSEMBLY`);
const packed = pack(bytes);
if (Buffer.compare(unpack(packed), bytes) !== 0)
  fail('the program does not unpack to itself');
fs.writeFileSync(`${output}.tmp`, `${parts[0]}>${packed.toString('base64')}</script>${parts[1]}`);
fs.renameSync(`${output}.tmp`, output);
