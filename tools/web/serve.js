#!/usr/bin/env node
// Serves a folder (build-web/) on 127.0.0.1 only, as a plain static host would: the right
// types (application/wasm for the wasm, so browsers compile it while it downloads), gzip
// when the browser asks for it, nothing outside the folder.
//
//   node tools/web/serve.js DIR [PORT]     PORT 0 or none: any free port
//
// Prints "serving http://127.0.0.1:PORT/" once listening. Also a module: start(dir, port)
// resolves to {server, port, requests} for the browser tests.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.wasm', '.data', '.json', '.webmanifest', '.svg',
                              '.txt']);

function start(dir, port) {
  const root = path.resolve(dir);
  const requests = [];  // every request: {url, status, bytes} (bytes as sent)
  const gzipped = new Map();  // file -> {mtimeMs, body}
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel;
    try {
      rel = decodeURIComponent(url.pathname);
    } catch (e) {
      rel = null;
    }
    const file = rel === null ? null : path.join(root, path.normalize(rel));
    const done = (status, body, headers) => {
      res.writeHead(status, Object.assign({'Cache-Control': 'no-cache'}, headers));
      res.end(body);
      requests.push({url: url.pathname, status, bytes: body ? body.length : 0});
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return done(405, 'method not allowed');
    if (!file || (file !== root && !file.startsWith(root + path.sep)))
      return done(404, 'not found');
    let target = file;
    fs.stat(target, (err, st) => {
      if (!err && st.isDirectory()) {
        target = path.join(target, 'index.html');
        try {
          st = fs.statSync(target);
        } catch (e) {
          err = e;
        }
      }
      if (err || !st.isFile()) return done(404, 'not found');
      const ext = path.extname(target);
      const headers = {'Content-Type': TYPES[ext] || 'application/octet-stream'};
      if (path.basename(target) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
      let body = fs.readFileSync(target);
      if (COMPRESSIBLE.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const hit = gzipped.get(target);
        if (hit && hit.mtimeMs === st.mtimeMs) {
          body = hit.body;
        } else {
          const raw = body;
          body = zlib.gzipSync(raw, {level: 9});
          gzipped.set(target, {mtimeMs: st.mtimeMs, body});
        }
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      }
      headers['Content-Length'] = body.length;
      done(200, req.method === 'HEAD' ? null : body, headers);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port || 0, '127.0.0.1', () =>
      resolve({server, port: server.address().port, requests}));
  });
}

module.exports = {start};

if (require.main === module) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node tools/web/serve.js DIR [PORT]');
    process.exit(2);
  }
  start(dir, Number(process.argv[3] || 0)).then(({port}) => {
    console.log(`serving http://127.0.0.1:${port}/`);
  }, (e) => {
    console.error(`cannot serve on 127.0.0.1: ${e.message}`);
    process.exit(1);
  });
}
