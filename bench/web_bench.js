#!/usr/bin/env node
// Figures of the browser build (build-web/) in headless Chromium with a phone's emulation
// (844 x 390, three device pixels a CSS pixel, touch), served gzipped on 127.0.0.1:
//
//   first visit   bytes downloaded (as sent, gzip) by the page and its service worker until
//                 the game is cached for offline starts            goal <= 4 MB
//   start-up      with the CPU throttled 4x, navigation -> the first picture drawn: the
//                 page's loading picture (its first contentful paint: the splash art in the
//                 page itself; goal <= 1 s); -> the game's own first frame (its splash on the
//                 canvas); -> the game scene's first picture, the menu after the 2 s splash
//                 (goal <= 3 s); on the first visit and on a later one (served by the
//                 service worker)
//   frame work    p50/p95/p99/max of the work of each frame (the pass and the work between
//                 passes) during a scripted minute of play, CPU throttled 4x (goal p99 <=
//                 16.7 ms)
//   heap          the wasm memory at the end (it only grows, so this is its peak; goal <=
//                 96 MB)
//
//   NODE_PATH=... node bench/web_bench.js [BUILD_DIR] [--seconds S] [--throttle N] [--json FILE]
//                                         [--port P] [--runs N]
//
// --runs N measures N times, each in a new browser, and prints the median of each figure.
//
// --throttle N slows the CPU N times instead of 4 (1: this machine's own speed).
//
// (./build.sh web builds it; tools/web/build_web.sh bench runs this with the right NODE_PATH.)
// Timings are wall-clock in a browser sharing this machine: run it on a quiet machine.
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('../tests/web/run.js');
const serve = require('../tools/web/serve.js');

const argv = process.argv.slice(2);
const valued = ['--seconds', '--json', '--throttle', '--port', '--runs'];
const buildDir = path.resolve(argv.find((a, i) => !a.startsWith('--') &&
                                              !valued.includes(argv[i - 1])) || 'build-web');
const opt = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : fallback;
};
const playSeconds = Number(opt('--seconds', 60));
const jsonFile = opt('--json', null);
const throttle = Number(opt('--throttle', 4));
const port = Number(opt('--port', 0));  // 0: any free one
const runs = Math.max(1, Number(opt('--runs', 1)));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const MB = 1024 * 1024;

// Every response's bytes as they came over the wire, the service worker's included.
async function countBytes(browser, page) {
  const counted = {total: 0, files: {}};
  const watch = async (session) => {
    await session.send('Network.enable');
    const urls = {};
    session.on('Network.responseReceived', (e) => { urls[e.requestId] = e.response.url; });
    session.on('Network.loadingFinished', (e) => {
      const url = urls[e.requestId] || 'http://x/?';
      if (!/^https?:/.test(url)) return;  // data: addresses (the page's own art) come with it
      const name = new URL(url).pathname;
      counted.total += e.encodedDataLength;
      counted.files[name] = (counted.files[name] || 0) + e.encodedDataLength;
    });
  };
  await watch(await page.createCDPSession());
  browser.on('targetcreated', async (t) => {
    if (t.type() === 'service_worker') await watch(await t.createCDPSession());
  });
  return counted;
}

async function startTimes(page, url) {
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: throttle});
  await page.goto(url, {waitUntil: 'load'});
  const t = await h.until(page, () => {
    if (!window.roofhopPage || roofhopPage.menuAt === null) return false;
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    return {page: paint ? paint.startTime : null, game: roofhopPage.firstFrameAt,
            menu: roofhopPage.menuAt};
  }, 'the menu', 60000);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  return t;
}

// One measurement in a new browser (a new profile: the first visit is a first visit).
async function measure() {
  const s = await serve.start(buildDir, port);
  const url = `http://127.0.0.1:${s.port}/`;
  const browser = await h.launch();
  const out = {};
  try {
    const page = await h.phonePage(browser, h.LANDSCAPE);
    const bytes = await countBytes(browser, page);
    out.firstVisit = await startTimes(page, url);
    await h.until(page, () => navigator.serviceWorker && navigator.serviceWorker.controller,
                  'the service worker', 60000);
    await sleep(1500);  // the worker's last fetches
    out.download = {totalMB: bytes.total / MB,
                    files: Object.fromEntries(Object.entries(bytes.files)
                      .sort((a, b) => b[1] - a[1]).map(([k, v]) => [k, Math.round(v / 1024)]))};
    out.laterVisit = await startTimes(page, url);

    // A scripted minute: play, tap a steady rhythm, and after a death restart.
    await sleep(1000);
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: throttle});
    await h.tapObject(page, 'MainMenu/PlayButton');
    await page.evaluate(() => window.roofhop.frameTimes());  // counts from here
    const end = Date.now() + playSeconds * 1000;
    let flown = 1, taps = 0;  // the game's runs flown, the taps
    while (Date.now() < end) {
      const state = await page.evaluate(() => {
        const r = window.roofhop.rect('FinalGroup/RetryButton');
        return {over: window.roofhop.report().run.InGameOver, retry: !!(r && r.shown)};
      });
      if (state.retry) {
        await h.tapObject(page, 'FinalGroup/RetryButton');  // straight into the next run
        await sleep(2500);
        flown++;
      } else if (!state.over) {
        const p = await h.pagePoint(page, 900, 400);
        await page.touchscreen.tap(p.x, p.y);
        taps++;
      }
      await sleep(taps % 3 === 0 ? 420 : 300);
    }
    out.frames = await page.evaluate(() => window.roofhop.frameTimes());
    out.frames.runs = flown;
    out.frames.taps = taps;
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
    out.heapMB = await page.evaluate(() => Module.HEAP8.length) / MB;
    out.report = await page.evaluate(() => {
      const r = window.roofhop.report();
      return {frame_ms: r.frame_ms, objects: r.objects, renderer: r.renderer,
              frames_drawn: r.frames_drawn};
    });
  } finally {
    await h.close(browser);
    s.server.closeAllConnections?.();
    await new Promise((r) => s.server.close(r));
  }
  return out;
}

// The median of each figure over the runs (the middle one; of two, the lower).
function median(runs, get) {
  const v = runs.map(get).filter((x) => typeof x === 'number').sort((a, b) => a - b);
  return v.length ? v[Math.floor((v.length - 1) / 2)] : null;
}
function medianOfRuns(runs) {
  const stats = (pick) => Object.fromEntries(['p50', 'p95', 'p99', 'max'].map(
    (k) => [k, median(runs, (o) => pick(o)[k])]));
  const times = (pick) => Object.fromEntries(['page', 'game', 'menu'].map(
    (k) => [k, median(runs, (o) => pick(o)[k])]));
  return {
    download: {totalMB: median(runs, (o) => o.download.totalMB), files: runs[0].download.files},
    firstVisit: times((o) => o.firstVisit),
    laterVisit: times((o) => o.laterVisit),
    frames: {frames: median(runs, (o) => o.frames.frames), runs: median(runs, (o) => o.frames.runs),
             taps: median(runs, (o) => o.frames.taps), all: stats((o) => o.frames.all),
             pass: stats((o) => o.frames.pass)},
    heapMB: median(runs, (o) => o.heapMB),
    report: runs[0].report,
  };
}

async function main() {
  if (!fs.existsSync(path.join(buildDir, 'version.txt'))) {
    console.error(`no browser build in ${buildDir} (./build.sh web)`);
    return 2;
  }
  const all = [];
  for (let i = 0; i < runs; i++) {
    const o = await measure();
    all.push(o);
    if (runs > 1)
      console.log(`run ${i + 1}: first visit ${Math.round(o.firstVisit.page)} / ` +
                  `${Math.round(o.firstVisit.game)} / ${Math.round(o.firstVisit.menu)} ms, later ` +
                  `${Math.round(o.laterVisit.page)} / ${Math.round(o.laterVisit.game)} / ` +
                  `${Math.round(o.laterVisit.menu)} ms (picture / game's frame / menu), frame ` +
                  `p99 ${o.frames.all.p99.toFixed(1)} ms, heap ${o.heapMB.toFixed(1)} MB`);
  }
  const out = runs > 1 ? medianOfRuns(all) : all[0];
  if (runs > 1) console.log(`medians of ${runs} runs:`);

  const f = (v, d = 0) => v.toFixed(d);
  console.log(`first visit download (gzip): ${f(out.download.totalMB, 2)} MB  (goal <= 4 MB)`);
  for (const [name, kb] of Object.entries(out.download.files)) console.log(`  ${name}: ${kb} KB`);
  for (const [label, t] of [['first visit', out.firstVisit], ['later visit', out.laterVisit]])
    console.log(`CPU ${throttle}x, ${label}: first picture (the page's loading picture) ` +
                `${t.page === null ? 'none' : f(t.page)} ms (goal <= 1000), the game's first ` +
                `frame ${f(t.game)} ms, menu ${f(t.menu)} ms (goal <= 3000)`);
  const fr = out.frames;
  const pct = (t) => `p50 ${f(t.p50, 2)} p95 ${f(t.p95, 2)} p99 ${f(t.p99, 2)} max ${f(t.max, 2)} ms`;
  console.log(`CPU ${throttle}x, ${playSeconds} s of play (${fr.frames} frames, ${fr.runs} runs, ` +
              `${fr.taps} taps): frame work ${pct(fr.all)} (goal p99 <= 16.7)`);
  console.log(`  of which the pass (steps and picture, no work off the frame): ${pct(fr.pass)}`);
  console.log(`wasm heap peak: ${f(out.heapMB, 1)} MB (goal <= 96 MB); renderer ` +
              `${out.report.renderer}`);
  if (jsonFile) fs.writeFileSync(jsonFile, JSON.stringify({median: out, runs: all}, null, 2) + '\n');
  return 0;
}

main().then((code) => process.exit(code), (e) => {
  console.error(e);
  process.exit(1);
});
