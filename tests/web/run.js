#!/usr/bin/env node
// The browser tests: the web build (build-web/) served on 127.0.0.1 and played in headless
// Chromium with a phone's emulation (844 x 390 landscape, 390 x 844 portrait, three device
// pixels a CSS pixel, touch), by touches on the screen like a player's. The game's state is
// read through window.roofhop.report(), the same report the desktop runner writes.
//
//   node tests/web/run.js BUILD_DIR [--shots DIR] [--only REGEX]   (tests whose name matches)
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
// Taps the named object until `done` (run in the page) holds: a tap that lands while a new
// scene's art is still being made is dropped by the game, as a player's would be.
async function press(page, objectPath, done, what, arg) {
  for (let attempt = 0; attempt < 4; attempt++) {
    await tapObject(page, objectPath);
    try {
      return await until(page, done, what, 3000, arg);
    } catch (e) {
      if (attempt === 3) throw e;
    }
  }
}
const shownCheck = (objectPath) => [(p) => {
  const r = window.roofhop.rect(p);
  return r && r.shown;
}, objectPath + ' shown', objectPath];
async function pressUntilShown(page, objectPath, nextPath) {
  const [fn, what, arg] = shownCheck(nextPath);
  return press(page, objectPath, fn, what, arg);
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

// The black of the letterbox, or a picture of one colour: nothing of the game drawn.
function drawnColours(image, x0, y0, x1, y1) {
  return png.colours(image, x0 * 3, y0 * 3, x1 * 3, y1 * 3);
}

test('the menu appears, drawn at the screen\'s pixel density', async () => {
  const page = ctx.page;
  await page.goto(ctx.url, {waitUntil: 'load'});
  const r = await gameScene(page);
  assert.strictEqual(r.storage, 'persistent');
  const play = await until(page, () => {
    const r = window.roofhop.rect('MainMenu/PlayButton');
    return r && r.shown ? r : false;
  }, 'the play button');
  await sleep(800);  // the menu's entrance
  // The canvas holds a device pixel for each of the screen's: 844 x 390 CSS pixels at 3.
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {w: c.width, h: c.height};
  });
  assert.deepStrictEqual(canvas, {w: 844 * 3, h: 390 * 3});
  const image = await shot(page, 'menu');
  // 16:9 inside 844 x 390: 693 x 390, bars of 75 CSS pixels left and right.
  const p = await pagePoint(page, play.x + play.w / 2, play.y + play.h / 2);
  assert(Math.abs(p.x - 422) < 2, `the play button is centred (x ${p.x})`);
  assert(drawnColours(image, 80, 0, 764, 390) > 40, 'the menu is drawn');
  assert(drawnColours(image, 0, 0, 70, 390) <= 2, 'the letterbox bar is plain');
  // The button's green face, beside its white arrow.
  const face = await pagePoint(page, play.x + play.w * 0.2, play.y + play.h / 2);
  const [r0, g0, b0] = image.at(face.x * 3, face.y * 3);
  assert(g0 > r0 && g0 > b0, `the play button is green where it is (${r0},${g0},${b0})`);
  // The links document is the file served beside the game, fetched through the browser.
  const fetched = await until(page, () => (window.roofhop.report().net.requests || [])
    .find((q) => /store-data\.json$/.test(q.url)), 'the links document', 10000);
  assert.strictEqual(fetched.outcome, 'ok', JSON.stringify(fetched));
});

test('until the game draws, the page shows its loading picture; the game\'s splash replaces it',
     async () => {
  const browser = await launch();
  try {
    const page = await phonePage(browser, LANDSCAPE);
    // The game's code is held back: whatever shows meanwhile is the page's own.
    let release;
    const held = new Promise((r) => { release = r; });
    await page.setRequestInterception(true);
    page.on('request', (req) => {
      if (/roofhop\.wasm$/.test(req.url())) held.then(() => req.continue());
      else req.continue();
    });
    await page.goto(ctx.url, {waitUntil: 'load'});
    const box = await page.evaluate(() => {
      const el = document.getElementById('loading');
      const r = el.querySelector('.picture').getBoundingClientRect();
      return {shown: !el.hidden, x: r.x, y: r.y, w: r.width, h: r.height};
    });
    assert(box.shown, 'the loading picture is shown');
    // Letterboxed as the game's picture: 693 x 390 in the middle of 844 x 390.
    assert(Math.abs(box.w - 693.3) < 1.5 && Math.abs(box.h - 390) < 1 &&
           Math.abs(box.x - 75.3) < 1.5, `16:9 in the middle (${JSON.stringify(box)})`);
    const loading = await shot(page, 'loading');
    assert(drawnColours(loading, 80, 0, 764, 390) > 40, 'the splash art is drawn');
    assert(drawnColours(loading, 0, 0, 70, 390) <= 2, 'the letterbox bar is plain');
    const [r0, g0, b0] = loading.at(422 * 3, 6 * 3);
    assert(b0 > 200 && b0 > r0 + 60, `the sky at the top is blue (${r0},${g0},${b0})`);
    assert.strictEqual(await page.evaluate(() => roofhopPage.firstFrameAt), null,
                       'and the game has drawn nothing yet');
    release();
    await until(page, () => roofhopPage.firstFrameAt !== null, 'the game\'s first frame', 60000);
    assert(await page.evaluate(() => document.getElementById('loading').hidden),
           'the page\'s picture is gone once the game drew its own');
    const splash = await shot(page, 'splash');
    assert(drawnColours(splash, 80, 0, 764, 390) > 40, 'the game\'s splash is drawn');
    const [r1, g1, b1] = splash.at(422 * 3, 6 * 3);
    assert(b1 > 200 && b1 > r1 + 60, `the game's sky at the top is blue too (${r1},${g1},${b1})`);
  } finally {
    await close(browser);
  }
});

test('the page makes the WebGL context while the game downloads, as the game asks for it',
     async () => {
  const browser = await launch();
  try {
    // Every context asked of a canvas, by whom: the page, then the game's renderer.
    const page = await phonePage(browser, LANDSCAPE, () => {
      window.contextsAsked = [];
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, attrs) {
        window.contextsAsked.push({type, attrs: Object.assign({}, attrs),
                                   game: !!(window.Module && Module.calledRun)});
        return get.call(this, type, attrs);
      };
    });
    await page.goto(ctx.url, {waitUntil: 'load'});
    await until(page, () => roofhopPage.firstFrameAt !== null, 'the game\'s first frame', 60000);
    const {asked, times, used} = await page.evaluate(() => ({
      asked: window.contextsAsked, times: roofhopPage.times,
      used: document.getElementById('canvas').getContext('webgl').getContextAttributes()}));
    assert(asked.length >= 2 && !asked[0].game && asked.some((a) => a.game),
           `the page asked first, the game after: ${JSON.stringify(asked)}`);
    assert(times['webgl-context'] < times['wasm-compiled'],
           `made before the game's code was ready (${JSON.stringify(times)})`);
    const game = asked.find((a) => a.game);
    assert.strictEqual(game.type, asked[0].type);
    for (const key of ['alpha', 'depth', 'stencil', 'antialias']) {
      assert.strictEqual(!!asked[0].attrs[key], !!game.attrs[key],
                         `${key}: the page's context is the one the game asks for`);
      assert.strictEqual(!!used[key], !!game.attrs[key], `${key}: and the one drawn with`);
    }
  } finally {
    await close(browser);
  }
});

// Another site the game may ask things of (the links document, the country lookup): answers
// that go wrong in each way a web request can, with the CORS header a public API sends.
function answeringServer() {
  const http = require('http');
  const cors = {'Access-Control-Allow-Origin': '*'};
  const server = http.createServer((req, res) => {
    const big = Buffer.alloc(1024 * 1024, 'x');
    switch (req.url) {
      case '/doc': res.writeHead(200, cors); return res.end('{"android":"a"}');
      case '/missing': res.writeHead(404, cors); return res.end('Not here');
      case '/big': res.writeHead(200, Object.assign({'Content-Length': big.length}, cors));
        return res.end(big);
      case '/big-unannounced': res.writeHead(200, cors);
        for (let i = 0; i < 16; i++) res.write(big.subarray(0, 64 * 1024));
        return res.end();
      case '/slow': {
        res.writeHead(200, cors);
        let n = 0;
        const t = setInterval(() => {
          if (res.destroyed || ++n > 30) { clearInterval(t); res.end(); return; }
          res.write('.');
        }, 100);
        return;
      }
      case '/to-doc': res.writeHead(302, Object.assign({Location: '/doc'}, cors)); return res.end();
      case '/to-file': res.writeHead(302, Object.assign({Location: 'file:///etc/passwd'}, cors));
        return res.end();
      case '/loop': res.writeHead(302, Object.assign({Location: '/loop'}, cors)); return res.end();
      case '/private': res.writeHead(200); return res.end('no CORS: not for other sites');
      default: res.writeHead(404, cors); return res.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

test('web requests keep their caps in the browser: time-out, body, schemes, redirects', async () => {
  const page = ctx.page;
  if (!page.url().startsWith(ctx.url)) {  // run alone (--only)
    await page.goto(ctx.url, {waitUntil: 'load'});
    await gameScene(page);
  }
  const other = await answeringServer();
  const base = `http://127.0.0.1:${other.address().port}`;
  const cases = [
    // path, redirects allowed, outcome, status, body
    ['/doc', 5, 'ok', 200, '{"android":"a"}'],
    ['/missing', 5, 'http_error', 404, 'Not here'],  // an error keeps its body
    ['/big', 5, 'too_large', 200, ''],
    ['/big-unannounced', 5, 'too_large', 200, ''],
    ['/slow', 5, 'timed_out', 200, ''],              // part of a body is no answer
    ['/to-doc', 5, 'ok', 200, '{"android":"a"}'],
    ['/to-doc', 0, 'failed', 0, ''],                 // no redirect allowed
    ['/to-file', 5, 'failed', 0, ''],
    ['/loop', 5, 'failed', 0, ''],
    ['/private', 5, 'failed', 0, ''],                // the browser keeps another site's answer
  ];
  try {
    for (const [p, redirects, outcome, status, body] of cases) {
      const r = await page.evaluate((url, n) => window.roofhop.get(url, 700, 64 * 1024, n),
                                    base + p, redirects);
      assert.strictEqual(r.outcome, outcome, `${p}: ${JSON.stringify(r)}`);
      assert.strictEqual(r.status, status, `${p} status`);
      assert.strictEqual(r.body, body, `${p} body`);
      if (outcome !== 'ok') assert(r.error.length > 0, `${p} says why`);
    }
    // Refused before any traffic: no web scheme, no address.
    for (const url of ['ftp://127.0.0.1/x', 'javascript:alert(1)', 'http://[bad', '']) {
      const r = await page.evaluate((u) => window.roofhop.get(u, 700, 1024, 5), url);
      assert.strictEqual(r.outcome, 'failed', `${url}: ${JSON.stringify(r)}`);
      assert.strictEqual(r.status, 0);
    }
    // A relative address is the game's own site (the links document beside it).
    const own = await page.evaluate(() => window.roofhop.get('store-data.json', 2000, 4096, 5));
    assert.strictEqual(own.outcome, 'ok');
    assert(JSON.parse(own.body).android, own.body);
  } finally {
    other.closeAllConnections?.();
    other.close();
  }
});

test('taps fly the hero and the score rises; the first touch starts the sound', async () => {
  const page = ctx.page;
  const audioBefore = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                                Module.SDL2.audioContext.state);
  const start = await press(page, 'MainMenu/PlayButton', () => {
    const r = window.roofhop.report();
    return r.run.Enable ? r : false;
  }, 'the run to start');
  const audio = await page.evaluate(() => Module.SDL2.audioContext.state);
  assert.strictEqual(audio, 'running', `the sound runs after the first touch (was ${audioBefore})`);
  const x0 = start.hero.x;
  let picture = null;
  for (let i = 0; i < 16; i++) {
    await tapAnywhere(page);
    await sleep(330);
    if (i === 8) picture = await shot(page, 'flight');
  }
  const r = await report(page);
  assert(r.run.Score > 0, `the score rose (${r.run.Score})`);
  assert(r.hero.x > x0 + 3, `the hero flew right (${x0} -> ${r.hero.x})`);
  assert(!r.hero.isDead, 'the hero is alive');
  assert(drawnColours(picture, 80, 0, 764, 390) > 40, 'the flight is drawn');
  assert(await page.evaluate(() => roofhopPage.wakeLock), 'the screen is kept awake in a run');
  ctx.flightScore = r.run.Score;
});

test('a second finger is a tap too, on touch start', async () => {
  const page = ctx.page;
  const cdp = await page.createCDPSession();
  const a = await pagePoint(page, 700, 300), b = await pagePoint(page, 1000, 500);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  const taps = async () => (await report(page)).prefs.Tap || 0;
  const before = await taps();
  await touch('touchStart', [{x: a.x, y: a.y, id: 1}]);
  await until(page, (n) => (window.roofhop.report().prefs.Tap || 0) > n, 'the first finger\'s tap',
              3000, before);
  await sleep(150);
  // The first finger still down: the second one's touch start flaps again.
  await touch('touchStart', [{x: a.x, y: a.y, id: 1}, {x: b.x, y: b.y, id: 2}]);
  await until(page, (n) => (window.roofhop.report().prefs.Tap || 0) > n + 1,
              'the second finger\'s tap', 3000, before);
  await sleep(150);
  await touch('touchEnd', []);
  await sleep(300);
  assert.strictEqual(await taps(), before + 2, 'two fingers, two taps, none on letting go');
});

test('a death leads to the game-over screen, which saves the score', async () => {
  const page = ctx.page;
  assert(await page.evaluate(() => window.roofhop.send('Player', 'Die')), 'the hero was there');
  await until(page, () => window.roofhop.report().run.InGameOver, 'game over', 10000);
  // The revive offer counts down, then the final panel settles.
  await until(page, () => {
    const r = window.roofhop.rect('FinalGroup/HomeButton');
    return r && r.shown;
  }, 'the game-over panel', 20000);
  await sleep(600);
  await shot(page, 'game-over');
  const r = await report(page);
  assert(r.hero.isDead);
  assert(r.prefs.LastScore >= ctx.flightScore, `the last score is kept (${r.prefs.LastScore})`);
  assert(r.prefs.BestScore >= r.prefs.LastScore, 'and the best');
  assert(!(await page.evaluate(() => roofhopPage.wakeLock)), 'the screen may sleep again');
});

test('a store purchase: burgers from a rewarded video, then a shield charge', async () => {
  const page = ctx.page;
  await pressUntilShown(page, 'FinalGroup/HomeButton', 'MainMenu/StoreButtonPulse/StoreButton');
  await sleep(800);
  const before = (await report(page)).prefs;
  await pressUntilShown(page, 'MainMenu/StoreButtonPulse/StoreButton', 'StoreMenu/Card/BurgersTab');
  await sleep(500);
  await pressUntilShown(page, 'StoreMenu/Card/BurgersTab', 'BurgersPage/VideoOffer/VideoOfferButton');
  await sleep(500);
  await press(page, 'BurgersPage/VideoOffer/VideoOfferButton',
              () => (window.roofhop.rect('VideoPanel/VideoPlaying/Screen/CloseVideoButton') || {})
                .shown, 'the video playing');
  // The house video plays to its end (a few seconds), then pays.
  await until(page, (b) => (window.roofhop.report().prefs.currency_burgar || 0) > b,
              'the video\'s burgers', 30000, before.currency_burgar || 0);
  await sleep(800);
  const paid = (await report(page)).prefs;
  await pressUntilShown(page, 'StoreMenu/Card/PowerupsTab', 'ShieldCard/ShieldBuy');
  await sleep(600);
  const shieldKey = Object.keys(paid).find((k) => /shield/i.test(k) && !/up|level/i.test(k)) ||
                    'ShieldCount';
  const bought = await press(page, 'ShieldCard/ShieldBuy', (b) => {
    const r = window.roofhop.report();
    return (r.prefs.currency_burgar || 0) < b ? r.prefs : false;
  }, 'the purchase', paid.currency_burgar);
  await sleep(400);
  await shot(page, 'store');
  const changed = Object.keys(bought).filter((k) => bought[k] !== paid[k]);
  assert.strictEqual(paid.currency_burgar - bought.currency_burgar, 50, 'a shield costs 50');
  assert(changed.length >= 2, `the purchase changed the stock too (${changed.join(', ')})`);
  ctx.afterPurchase = bought;
  ctx.shieldKey = shieldKey;
  // Committed writes are in the browser's storage before the test goes on.
  await until(page, () => roofhopPage.savedWrites === roofhopPage.writes && roofhopPage.writes > 0,
              'the store saved');
});

test('a reload keeps the burgers and the purchase', async () => {
  const page = ctx.page;
  await page.reload({waitUntil: 'load'});
  const r = await gameScene(page);
  for (const [k, v] of Object.entries(ctx.afterPurchase)) {
    if (/time|date|now/i.test(k)) continue;  // clocks move on
    assert.deepStrictEqual(r.prefs[k], v, `${k} kept across the reload`);
  }
});

test('a second tab of the game is refused with a notice', async () => {
  const second = await phonePage(ctx.browser, LANDSCAPE);
  await second.goto(ctx.url, {waitUntil: 'load'});
  await until(second, () => window.roofhopPage && window.roofhopPage.refused, 'the refusal');
  const seen = await second.evaluate(() => ({
    card: !document.getElementById('refused').hidden,
    text: document.getElementById('refused').textContent,
    started: window.roofhopPage.started,
    module: !!window.Module,
  }));
  assert(seen.card && /already open/.test(seen.text), 'the notice is shown');
  assert(!seen.started && !seen.module, 'no second game runs');
  await second.close();
  // The first one plays on.
  const r = await report(ctx.page);
  assert.strictEqual(r.scene, 1);
});

test('the back gesture is the back key', async () => {
  const page = ctx.page;
  await until(page, () => {
    const r = window.roofhop.rect('MainMenu/PlayButton');
    return r && r.shown;
  }, 'the main menu');
  await sleep(600);
  // Back at the main menu asks whether to leave. A back press while the menu's art is still
  // being made (its picture held) is dropped, as any press then is: pressed again.
  for (let attempt = 0; ; attempt++) {
    await page.goBack();
    try {
      await until(page, () => {
        const r = window.roofhop.rect('SettingMenu/Card/ExitTab');
        return r && r.shown;
      }, 'the exit prompt', 3000);
      break;
    } catch (e) {
      if (attempt === 3) throw e;
    }
  }
  await sleep(600);  // its entrance
  await press(page, 'ExitTab/NoButton', () => {
    const r = window.roofhop.rect('SettingMenu/Card/ExitTab');
    return !r || !r.shown;
  }, 'the prompt closed');
});

test('a hidden page pauses the run and stops the sound', async () => {
  const page = ctx.page;
  await press(page, 'MainMenu/PlayButton', () => window.roofhop.report().run.Enable, 'the run');
  await tapAnywhere(page);
  await sleep(500);
  // What the browser does when the tab goes to the background or the phone locks.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await until(page, () => Module.SDL2.audioContext.state === 'suspended', 'silence', 5000);
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await until(page, () => {
    const r = window.roofhop.rect('PauseMenu/Card/ResumeButton');
    return r && r.shown;
  }, 'the pause card', 5000);
  const r1 = await report(page);
  await sleep(1000);
  const r2 = await report(page);
  assert.strictEqual(r2.game_time, r1.game_time, 'the game stands still while paused');
  await press(page, 'PauseMenu/Card/ResumeButton',
              (t) => window.roofhop.report().game_time > t, 'the run resumes', r2.game_time);
});

test('an offline reload starts the game from the service worker', async () => {
  const page = ctx.page;
  await until(page, () => navigator.serviceWorker && navigator.serviceWorker.controller,
              'the service worker', 20000);
  const prefs = (await report(page)).prefs;
  await ctx.stopServer();
  try {
    await page.reload({waitUntil: 'load'});
    const r = await gameScene(page);
    assert.strictEqual(r.prefs.currency_burgar, prefs.currency_burgar);
    await sleep(800);
    const image = await shot(page, 'offline-start');
    assert(drawnColours(image, 80, 0, 764, 390) > 40, 'the menu is drawn offline');
    const version = await page.evaluate(() => roofhopPage.version);
    assert.strictEqual(version, fs.readFileSync(path.join(buildDir, 'version.txt'), 'utf8').trim());
  } finally {
    await ctx.startServer();
  }
});

test('a new build is taken at the next launch and the old cache removed', async () => {
  const page = ctx.page;
  // Another build: the same game with a changed service worker (a new version hash).
  const changed = fs.mkdtempSync(path.join(os.tmpdir(), 'roofhop-build-'));
  try {
    fs.cpSync(buildDir, changed, {recursive: true,
      filter: (f) => !/CMakeFiles|\.a$|shots/.test(f)});
    const old = fs.readFileSync(path.join(buildDir, 'version.txt'), 'utf8').trim();
    const next = 'f'.repeat(16);
    for (const f of ['sw.js', 'page.js', 'version.txt'])
      fs.writeFileSync(path.join(changed, f),
                       fs.readFileSync(path.join(changed, f), 'utf8').split(old).join(next));
    await ctx.startServer(changed);
    await page.reload({waitUntil: 'load'});  // this launch finds the new worker...
    await gameScene(page);
    await until(page, (n) => caches.keys().then((k) => k.includes('roofhop-' + n)),
                'the new build cached', 20000, next);
    await page.reload({waitUntil: 'load'});  // ...and the next one runs it
    await gameScene(page);
    assert.strictEqual(await page.evaluate(() => roofhopPage.version), next);
    const names = await page.evaluate(() => caches.keys());
    assert.deepStrictEqual(names.filter((n) => n.startsWith('roofhop-')), ['roofhop-' + next]);
  } finally {
    await ctx.startServer();
    fs.rmSync(changed, {recursive: true, force: true});
  }
});

test('held upright, a phone shows the turn-your-phone card', async () => {
  const browser = await launch();
  try {
    const page = await phonePage(browser, PORTRAIT);
    await page.goto(ctx.url, {waitUntil: 'load'});
    await gameScene(page);
    const card = await page.evaluate(() => {
      const el = document.getElementById('turn');
      return {shown: getComputedStyle(el).display !== 'none', text: el.textContent};
    });
    assert(card.shown && /Turn your phone/.test(card.text), 'the card is shown');
    await shot(page, 'portrait');
    // Turned sideways, the game is there.
    await page.setViewport(LANDSCAPE);
    await until(page, () => getComputedStyle(document.getElementById('turn')).display === 'none',
                'the card gone', 5000);
  } finally {
    await close(browser);
  }
});

test('storage cleared while the game runs: one notice, and it plays on', async () => {
  const browser = await launch();
  try {
    const page = await phonePage(browser, LANDSCAPE);
    await page.goto(ctx.url, {waitUntil: 'load'});
    await gameScene(page);
    // What clearing the site's data does to an open database.
    await page.evaluate(() => { indexedDB.deleteDatabase('roofhop'); });
    await until(page, () => roofhopPage.storage === 'failed', 'the loss noticed', 5000);
    await sleep(800);
    await press(page, 'MainMenu/PlayButton', () => window.roofhop.report().run.Enable, 'the run');
    for (let i = 0; i < 8; i++) {
      await tapAnywhere(page);
      await sleep(330);
    }
    const r = await report(page);
    assert(r.run.Score > 0, 'it plays');
    const notices = await page.evaluate(() => roofhopPage.notices);
    assert.strictEqual(notices.length, 1, JSON.stringify(notices));
    assert(/cleared/.test(notices[0]), notices[0]);
  } finally {
    await close(browser);
  }
});

test('with storage unavailable the game plays in memory, after one notice', async () => {
  const browser = await launch();
  try {
    // As in a private window that refuses IndexedDB.
    const page = await phonePage(browser, LANDSCAPE, () => {
      Object.defineProperty(window, 'indexedDB', {configurable: true, get: () => ({
        open() { throw new DOMException('storage is not available', 'SecurityError'); },
      })});
    });
    await page.goto(ctx.url, {waitUntil: 'load'});
    const r = await gameScene(page);
    assert.strictEqual(r.storage, 'memory');
    const notices = await page.evaluate(() => roofhopPage.notices);
    assert.strictEqual(notices.length, 1, 'one notice');
    assert(/progress will not be kept/.test(notices[0]), notices[0]);
    await sleep(800);  // the menu's entrance
    await press(page, 'MainMenu/PlayButton', () => window.roofhop.report().run.Enable, 'the run');
    for (let i = 0; i < 10; i++) {
      await tapAnywhere(page);
      await sleep(330);
    }
    const after = await report(page);
    assert(after.run.Score > 0, 'it plays');
    assert.strictEqual((await page.evaluate(() => roofhopPage.notices)).length, 1,
                       'and says it once');
  } finally {
    await close(browser);
  }
});

// A run flown by the autopilot of this very build (the headless runner on the page's file
// system), long enough (30 s) that its playback cannot end by itself in the seconds a test
// watches it; `then(Module)` runs in the same page afterwards. Returns what it returns and what the
// runner printed.
async function autopilotRun(browser, then) {
  const page = await phonePage(browser, LANDSCAPE);
  await page.goto(ctx.url + 'index.html?verify', {waitUntil: 'load'});
  await until(page, () => window.Module && Module.calledRun && Module._roofhop_headless,
              'the game\'s code', 60000);
  const printed = page.logs.length;
  const got = await page.evaluate(async (then) => {
    const args = ['--autoplay', '--seed', '29', '--seconds', '30', '--record', '/tmp/best.replay'];
    const code = Module.ccall('roofhop_headless', 'number', ['string'], [JSON.stringify(args)]);
    if (code !== 0 || !Module.FS.analyzePath('/tmp/best.replay').exists) return {code};
    return {code, then: await eval(then)(Module)};
  }, then.toString());
  const lines = page.logs.slice(printed);
  await page.close();
  assert(got.code === 0, `the autopilot's run recorded: ${JSON.stringify(got)}`);
  return {then: got.then, lines};
}

// The run as the best run in this origin's storage, as the page keeps the game's store
// folder: one record per file in IndexedDB.
async function storeBestRun(browser) {
  const {then: bytes} = await autopilotRun(browser, async (Module) => {
    const bytes = Module.FS.readFile('/tmp/best.replay');
    await new Promise((resolve, reject) => {
      const open = indexedDB.open('roofhop', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('files');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('files', 'readwrite');
        tx.objectStore('files').put(bytes, 'best.replay');
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    });
    return bytes.length;
  });
  assert(bytes > 0, 'the best run stored');
}

// The run's shared link (as SHARE makes it): the fragment that opens it in the page.
async function sharedRunFragment(browser) {
  const {then: code, lines} = await autopilotRun(browser, async (Module) =>
    Module.ccall('roofhop_headless', 'number', ['string'],
                 [JSON.stringify(['--link', '/tmp/best.replay'])]));
  const link = lines.find((l) => /#run=/.test(l));
  assert(code === 0 && link, `the run's link: ${lines.join(' | ')}`);
  return link.slice(link.indexOf('#')).trim();
}

// The two ways a player stops a playback: a tap anywhere, a key on the game.
const playbackStops = (page) => [
  ['a tap', async () => tapAnywhere(page)],
  ['a key', async () => {
    await page.focus('#canvas');  // where the game takes keys, as a click on it does
    await page.keyboard.press('Space');
  }],
];

// Starts a playback by tapping `button` (after `before`), checks it plays on by itself, stops
// it with `stop` and waits until `after` is shown. The stop comes once the playback plays: a
// press while its art is still being made (its first picture held) is dropped, as any is.
async function watchAndStop(page, what, before, button, stop, after) {
  await before();
  await press(page, button, () => window.roofhop.report().watching, `${what}: the playback`);
  await until(page, () => window.roofhop.report().watched_frames > 60,
              `${what}: the playback playing`, 30000);
  await sleep(500);
  const r = await page.evaluate(() => window.roofhop.report());
  assert(r.watching && r.watched_frames > 60, `${what}: the playback plays on until stopped`);
  await stop();
  await until(page, () => !window.roofhop.report().watching, `${what} to stop the playback`,
              3000);
  await until(page, (p) => {
    const r = window.roofhop.rect(p);
    return r && r.shown;
  }, `${what}: ${after} after the playback`, 20000, after);
}

// A run started from the main menu takes a tap: the score's tap count rises. A tap in the
// run's first frames may land before the hero listens, so it is tried a few times.
async function flapsAfter(page, what) {
  await sleep(800);  // the menu's entrance
  await press(page, 'MainMenu/PlayButton', () => window.roofhop.report().run.Enable,
              `a run after ${what}`);
  const before = (await report(page)).prefs.Tap || 0;
  for (let attempt = 0; ; attempt++) {
    await tapAnywhere(page);
    try {
      await until(page, (n) => (window.roofhop.report().prefs.Tap || 0) > n,
                  `a flap after ${what}`, 1500, before);
      return;
    } catch (e) {
      if (attempt === 3) throw e;
    }
  }
}

test('the best run\'s playback stops at a tap or a key, and the game takes taps after it', async () => {
  const browser = await launch();
  try {
    await storeBestRun(browser);
    const page = await phonePage(browser, LANDSCAPE);
    await page.goto(ctx.url, {waitUntil: 'load'});
    await gameScene(page);
    for (const [what, stop] of playbackStops(page)) {
      const dead = async () => {
        await sleep(800);  // the menu's entrance
        await press(page, 'MainMenu/PlayButton', () => window.roofhop.report().run.Enable,
                    'the run');
        await page.evaluate(() => window.roofhop.send('Player', 'Die'));
      };
      // Back at the main menu, whose play button takes a tap again.
      await watchAndStop(page, what, dead, 'FinalGroup/WatchButton', stop, 'MainMenu/PlayButton');
    }
    await flapsAfter(page, 'the playbacks');
  } finally {
    await close(browser);
  }
});

test('a shared run\'s playback (WATCH on its card) stops at a tap or a key', async () => {
  const browser = await launch();
  try {
    const fragment = await sharedRunFragment(browser);
    const page = await phonePage(browser, LANDSCAPE);
    await page.goto(ctx.url + 'index.html' + fragment, {waitUntil: 'load'});
    await gameScene(page);
    const watch = 'SharedRunCard/Card/WatchButton';
    for (const [what, stop] of playbackStops(page)) {
      // The card is there to watch from, the first time and again after a playback.
      await watchAndStop(page, what, async () => sleep(800), watch, stop, watch);
    }
    await press(page, 'SharedRunCard/Card/CloseButton', () => {
      const r = window.roofhop.rect('SharedRunCard');
      return !r || !r.shown;
    }, 'the card closed');
    await flapsAfter(page, 'the shared playbacks');
  } finally {
    await close(browser);
  }
});

// Backups, the wipe told, the install card (tests/web/backup_tests.js).
require('./backup_tests.js')(test, {launch, close, phonePage, until, report, gameScene, tapObject,
                                    shot, sleep, tapAnywhere, ctx, LANDSCAPE});

async function main() {
  if (!fs.existsSync(path.join(buildDir, 'version.txt'))) {
    console.error(`no browser build in ${buildDir} (./build.sh web)`);
    process.exit(2);
  }
  const started = Date.now();
  let server = null;
  ctx.startServer = async (dir = buildDir) => {
    if (server) await ctx.stopServer();
    // The same port each time: the page's origin (and so its storage) stays the same.
    const s = await serve.start(dir, ctx.port || 0);
    server = s.server;
    ctx.port = s.port;
    ctx.url = `http://127.0.0.1:${s.port}/`;
  };
  ctx.stopServer = async () => {
    if (!server) return;
    server.closeAllConnections?.();
    await new Promise((r) => server.close(r));
    server = null;
  };
  await ctx.startServer();
  ctx.browser = await launch();
  ctx.page = await phonePage(ctx.browser, LANDSCAPE);
  let passed = 0, failed = 0;
  for (const t of tests) {
    if (only && !new RegExp(only).test(t.name)) continue;
    const t0 = Date.now();
    try {
      await t.fn();
      passed++;
      console.log(`ok - ${t.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAILED - ${t.name}\n  ${String(e.stack || e).split('\n').join('\n  ')}`);
      try {
        const r = await report(ctx.page);
        console.log(`  the game then: scene ${r.scene}, run ${JSON.stringify(r.run)}, ` +
                    `prefs ${JSON.stringify(r.prefs)}`);
        await shot(ctx.page, `failed-${passed + failed}`);
      } catch (ignored) {
        // no picture to be had
      }
    }
  }
  await close(ctx.browser);
  await ctx.stopServer();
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
