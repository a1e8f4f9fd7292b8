#!/usr/bin/env node
// Shared runs across builds: a run shared from the desktop build (its link) opens in the
// browser build, whose card verifies it and whose BEAT IT flies its town with the run as a
// ghost; and a run shared from the browser build (SHARE on its game-over panel) verifies and
// plays back to its score on the desktop.
//
//   node tests/cross_build/shared_links.js DESKTOP_BUILD WEB_BUILD [--port P] [--shots DIR]
//
// Prints one line per direction and exits 1 when one failed. puppeteer-core comes from
// NODE_PATH (tools/web/build_web.sh sets it).
'use strict';
const assert = require('assert');
const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const serve = require('../../tools/web/serve.js');
const web = require('../web/run.js');

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : fallback;
};
const desktopBuild = path.resolve(argv[0] || 'build');
const webBuild = path.resolve(argv[1] || 'build-web');
const port = Number(option('--port', 8183));
const shots = path.resolve(option('--shots', path.join(webBuild, 'shots')));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'roofhop-shared-'));

// A fresh home for each desktop run: no user settings, no stored progress of the machine's.
function desktop(args) {
  const home = fs.mkdtempSync(path.join(work, 'home-'));
  const env = {...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, 'config'),
               XDG_DATA_HOME: path.join(home, 'data'), TZ: 'UTC', SDL_AUDIODRIVER: 'dummy'};
  const r = spawnSync(path.join(desktopBuild, 'roofhop'), args, {env, encoding: 'utf8',
                                                                  timeout: 300000});
  return {code: r.status, stdout: r.stdout || '', out: (r.stdout || '') + (r.stderr || '')};
}

const taps = (from, to, every) => {
  let s = '';
  for (let t = from; t < to; t += every) s += `${t.toFixed(2)} tap\n`;
  return s;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// The line of the page's output that starts with `prefix`, once it comes.
async function said(page, prefix, what, timeoutMs = 30000) {
  const start = Date.now();
  while (Date.now() - start < timeoutMs) {
    const line = page.logs.find((l) => l.startsWith(prefix));
    if (line) return line;
    await sleep(100);
  }
  throw new Error(`no "${prefix}" from the page (${what}):\n` + page.logs.slice(-15).join('\n'));
}
async function tapUntil(page, objectPath, done, what) {
  for (let attempt = 0; attempt < 5; attempt++) {
    await web.tapObject(page, objectPath);
    try {
      return await web.until(page, done, what, 3000);
    } catch (e) {
      if (attempt === 4) throw e;
    }
  }
}

async function desktopToBrowser(browser, base) {
  // The desktop's run and its link.
  const script = path.join(work, 'desktop.txt');
  fs.writeFileSync(script, '2.6 press 640 350\n' + taps(3.2, 11, 0.45));
  const replay = path.join(work, 'desktop.replay');
  let r = desktop(['--headless', '--seed', '8', '--seconds', '12', '--input', script,
                   '--record', replay]);
  assert.strictEqual(r.code, 0, r.out);
  r = desktop(['--link', replay]);
  assert.strictEqual(r.code, 0, r.out);
  const link = r.stdout.trim();
  const score = Number(/^score (\d+)$/m.exec(fs.readFileSync(replay, 'utf8'))[1]);
  // Opened in the browser: the page's own address with the link's fragment.
  const page = await web.phonePage(browser, web.LANDSCAPE);
  await page.goto(base + 'index.html' + link.slice(link.indexOf('#')), {waitUntil: 'load'});
  const verified = await said(page, 'shared link: verified: score ', 'the card\'s verification');
  assert(verified.startsWith(`shared link: verified: score ${score},`), verified);
  await web.gameScene(page);
  await web.until(page, () => {
    const c = window.roofhop.rect('SharedRunCard/Card/BeatButton');
    return c && c.shown;
  }, 'the shared run\'s card');
  await sleep(500);
  fs.mkdirSync(shots, {recursive: true});
  await page.screenshot({path: path.join(shots, 'shared-card.png')});
  // BEAT IT: the card goes, the town reloads with the ghost waiting at the start; play.
  await tapUntil(page, 'SharedRunCard/Card/BeatButton', () => {
    const c = window.roofhop.rect('SharedRunCard');
    return (!c || !c.shown) && window.roofhop.report().ghost;
  }, 'BEAT IT taken');
  await tapUntil(page, 'MainMenu/PlayButton', () => window.roofhop.report().run.Enable,
                 'the run flying');
  for (let i = 0; i < 8; i++) {
    await web.tapObject(page, 'PlayMenu/TopBar').catch(() => {});
    await sleep(400);
  }
  const rep = await web.report(page);
  assert(rep.ghost && rep.ghost.phase !== 'waiting', JSON.stringify(rep.ghost));
  assert(rep.ghost.frames > 60, JSON.stringify(rep.ghost));
  await page.screenshot({path: path.join(shots, 'shared-beat-it.png')});
  await page.close();
  return `desktop link (${link.length} chars, score ${score}) verified in the browser; ` +
         `BEAT IT flew with the ghost (${rep.ghost.frames} ghost frames)`;
}

async function browserToDesktop(browser, base) {
  const page = await web.phonePage(browser, web.LANDSCAPE);
  await page.goto(base + 'index.html', {waitUntil: 'load'});
  await web.gameScene(page);
  await tapUntil(page, 'MainMenu/PlayButton', () => window.roofhop.report().run.Enable,
                 'the run flying');
  await sleep(2500);
  // The page's hook ends the run (the replay then says a script drove it); after the revive
  // offer, the final view: SHARE.
  assert(await page.evaluate(() => window.roofhop.send('Player', 'Die')), 'the hero was there');
  await web.until(page, () => {
    const s = window.roofhop.rect('GameOverMenu/FinalGroup/ShareButton');
    return s && s.shown;
  }, 'the final view', 20000);
  await sleep(600);
  await web.tapObject(page, 'GameOverMenu/FinalGroup/ShareButton');
  const line = await said(page, 'shared run (', 'SHARE');
  const link = line.slice(line.indexOf(': ') + 2);
  assert(link.startsWith(base + 'index.html#run=1.'), `the page's own address: ${link}`);
  await page.close();
  const v = desktop(['--verify', link]);
  assert.strictEqual(v.code, 0, v.out);
  const score = Number(/verified: score (\d+),/.exec(v.stdout)[1]);
  const played = desktop(['--replay', link, '--headless']);
  assert.strictEqual(played.code, 0, played.out);
  assert.match(played.stdout, new RegExp(`^shared link: score ${score}$`, 'm'));
  const opened = desktop(['--headless', '--seconds', '3', '--open', link]);
  assert.match(opened.stdout, /^shared link: verified: score /m, opened.out);
  return `browser link (${line.slice(0, line.indexOf(':'))}, ${link.length} chars) verified on ` +
         `the desktop, score ${score}, and played back to it`;
}

async function main() {
  if (!fs.existsSync(path.join(desktopBuild, 'roofhop')))
    throw new Error(`${desktopBuild}: no roofhop (./build.sh build)`);
  const served = await serve.start(webBuild, port);
  const base = `http://127.0.0.1:${served.port}/`;
  const browser = await web.launch();
  let failed = 0;
  for (const [name, fn] of [['desktop -> browser', desktopToBrowser],
                            ['browser -> desktop', browserToDesktop]]) {
    try {
      console.log(`ok - ${name}: ${await fn(browser, base)}`);
    } catch (e) {
      failed++;
      console.log(`FAILED - ${name}\n  ${String(e.stack || e).split('\n').join('\n  ')}`);
    }
  }
  await web.close(browser);
  served.server.closeAllConnections?.();
  await new Promise((r) => served.server.close(r));
  fs.rmSync(work, {recursive: true, force: true});
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  console.error(e);
  process.exit(1);
});
