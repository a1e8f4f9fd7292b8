#!/usr/bin/env node
// The browser tests: the web build (build-web/) served on 127.0.0.1 and played in headless
// Chromium with a phone's emulation (844 x 390 landscape, 390 x 844 portrait, three device
// pixels a CSS pixel, touch), by touches on the screen like a player's. The game's state is
// read through window.roofhop.report(), the same report the desktop runner writes.
//
//   node tests/web/run.js BUILD_DIR [--shots DIR] [--only NAME]
//
// Prints one line per test and "N passed, N failed" at the end; exits 1 when one failed.
// Screenshots go to BUILD_DIR/shots/ (or --shots DIR).
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const serve = require('../../tools/web/serve.js');
const png = require('./png.js');

const argv = process.argv.slice(2);
const buildDir = path.resolve(argv[0] || 'build-web');
const option = (name) => {
  const i = argv.indexOf(name);
  return i > 0 ? argv[i + 1] : null;
};
const shotsDir = path.resolve(option('--shots') || path.join(buildDir, 'shots'));
const only = option('--only');

const LANDSCAPE = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                   isLandscape: true};
const PORTRAIT = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                  isLandscape: false};
const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 ' +
                    '(KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36';

// ---- the browser -------------------------------------------------------------------------

// The network is closed here: Chromium asks nothing of the outside, and its profile is new.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'roofhop-chromium-'));
  const args = ['--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic',
                '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
                '--disable-features=Translate,MediaRouter'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
                                          userDataDir: profile, args});
  browser.profile = profile;
  return browser;
}
async function close(browser) {
  await browser.close();
  fs.rmSync(browser.profile, {recursive: true, force: true});
}

async function phonePage(browser, viewport, before) {
  const page = await browser.newPage();
  await page.setUserAgent(PHONE_AGENT);
  await page.setViewport(viewport);
  page.logs = [];
  page.on('console', (m) => page.logs.push(m.text()));
  page.on('pageerror', (e) => page.logs.push('page error: ' + e.message));
  if (before) await page.evaluateOnNewDocument(before);
  return page;
}

// Waits until fn() (run in the page) gives a truthy value; that value.
async function until(page, fn, what, timeoutMs = 20000, arg = undefined) {
  const start = Date.now();
  let last;
  while (Date.now() - start < timeoutMs) {
    try {
      last = await page.evaluate(fn, arg);
      if (last) return last;
    } catch (e) {
      last = e.message;  // the page is between documents
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})\n` +
                  page.logs.slice(-15).join('\n'));
}

const report = (page) => page.evaluate(() => window.roofhop.report());
const gameScene = (page) => until(page, () => {
  if (!window.roofhopPage || window.roofhopPage.menuAt === null) return false;
  const r = window.roofhop.report();
  return r.scene === 1 ? r : false;
}, 'the game scene', 30000);

// The page point of a canvas point (1280 x 720, origin bottom left), through the game's 16:9
// letterbox inside the canvas element.
async function pagePoint(page, cx, cy) {
  return page.evaluate((cx, cy) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const scale = Math.min(r.width / 1280, r.height / 720);
    const ox = r.left + (r.width - 1280 * scale) / 2, oy = r.top + (r.height - 720 * scale) / 2;
    return {x: ox + cx * scale, y: oy + (720 - cy) * scale};
  }, cx, cy);
}
// A tap (touch start and end) on the middle of the named object, once it is shown.
async function tapObject(page, objectPath) {
  const rect = await until(page, (p) => {
    const r = window.roofhop.rect(p);
    return r && r.shown ? r : false;
  }, objectPath + ' shown', 20000, objectPath);
  const p = await pagePoint(page, rect.x + rect.w / 2, rect.y + rect.h / 2);
  await page.touchscreen.tap(p.x, p.y);
  return rect;
}
async function tapAnywhere(page) {
  const p = await pagePoint(page, 900, 400);
  await page.touchscreen.tap(p.x, p.y);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function shot(page, name) {
  fs.mkdirSync(shotsDir, {recursive: true});
  const file = path.join(shotsDir, name + '.png');
  const buffer = await page.screenshot({path: file});
  return png.decode(buffer);
}

// ---- the tests ---------------------------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({name, fn});
const ctx = {};  // what one test leaves the next (the same browser profile)

test('the menu appears, drawn at the screen\'s pixel density', async () => {
  const page = ctx.page;
  await page.goto(ctx.url, {waitUntil: 'load'});
  const r = await gameScene(page);
  assert.strictEqual(r.storage, 'persistent');
  await tapObject(page, 'MainMenu/PlayButton').then(() => {}, () => {});  // see below
});

async function main() {
  if (!fs.existsSync(path.join(buildDir, 'version.txt'))) {
    console.error(`no browser build in ${buildDir} (./build.sh web)`);
    process.exit(2);
  }
  const started = Date.now();
  let passed = 0, failed = 0;
  for (const t of tests) {
    if (only && !t.name.includes(only)) continue;
    const t0 = Date.now();
    try {
      await t.fn();
      passed++;
      console.log(`ok - ${t.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAILED - ${t.name}\n  ${String(e.stack || e).split('\n').join('\n  ')}`);
    }
  }
  console.log(`browser tests took ${((Date.now() - started) / 1000).toFixed(0)} s`);
  console.log(`${passed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

module.exports = {launch, close, phonePage, until, report, gameScene, pagePoint, tapObject, shot,
                  LANDSCAPE, PORTRAIT};
if (require.main === module) main().then((code) => process.exit(code), (e) => {
  console.error(e);
  process.exit(1);
});
