// A static server for the page's folder on 127.0.0.1, for the page's tests and its
// benchmark: plain files, never compressed (as python3's http.server and many school
// servers send them), with the MIME types the page needs and, when asked, the strict
// Content-Security-Policy the README gives.
// MIT licence, Copyright (c) 2026 the zgjidhe authors.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const strictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; " +
  "style-src 'self'; img-src 'self' data:; manifest-src 'self'; worker-src 'self'";

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// Resolves to { url, requests, close } once it listens on a free port; requests
// lists the paths asked for, in order. A path for which refuse says true gets no
// answer, as when the network drops.
export function serve(folder, { policy = strictPolicy, refuse = () => false } = {}) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    requests.push(name);
    if (refuse(name)) {
      request.socket.destroy();
      return;
    }
    const file = path.join(folder, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const headers = {
      'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
      'Content-Length': fs.statSync(file).size,
      'Cache-Control': 'no-cache',
    };
    if (policy)
      headers['Content-Security-Policy'] = policy;
    response.writeHead(200, headers);
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      requests,
      close: () => new Promise((done) => {
        server.closeAllConnections();
        server.close(done);
      }),
    }));
  });
}
