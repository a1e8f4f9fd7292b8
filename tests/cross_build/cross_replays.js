#!/usr/bin/env node
// Replays across builds: a set of runs (several seeds and characters, a revive bought with
// burgers, a shield and a turbo, the daily run, tapped and autopiloted flights of 40 to 90 s)
// is recorded by the desktop build and verified by the browser build in headless Chromium,
// and the same set is recorded by the browser build and verified by the desktop build. Both
// builds must also record the very same run: the two replays of a run may differ only in a
// start time ("now") and so in their checksum line.
//
//   node tests/cross_build/cross_replays.js DESKTOP_BUILD WEB_BUILD [--port P] [--out DIR]
//
// The page is served on 127.0.0.1, on port P (default: any free one, so that runs side by
// side do not meet).
//
// DESKTOP_BUILD holds the roofhop program, WEB_BUILD the browser build (index.html,
// roofhop.js/.wasm/.data); puppeteer-core comes from NODE_PATH (tools/web/build_web.sh sets
// it). Prints a table (replay, the score each build reached, verified each way, same run)
// and exits 1 when any replay fails. The replays and reports stay in --out DIR (default: a
// new temporary folder, removed when everything verified).
'use strict';
const assert = require('assert');
const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const serve = require('../../tools/web/serve.js');

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : fallback;
};
const desktopBuild = path.resolve(argv[0] || 'build');
const webBuild = path.resolve(argv[1] || 'build-web');
const port = Number(option('--port', 0));  // 0: any free port on 127.0.0.1
const outGiven = option('--out', null);
const out = path.resolve(outGiven || fs.mkdtempSync(path.join(os.tmpdir(), 'roofhop-cross-')));
fs.mkdirSync(out, {recursive: true});

// ---- the runs ----------------------------------------------------------------------------

const PLAY = '640 350';            // the main menu's play button (canvas coordinates)
const BURGER_REVIVE = '340 210';   // the game over's revive for burgers
const SHIELD = '85 90', TURBO = '228 90';  // the run's power-up buttons
const select = (n) => ['--pref', `PlayerSelect=${n}`, '--pref', `ch_zuv_${n}=1`];
const taps = (from, to, every) => {
  let s = '';
  for (let t = from; t < to; t += every) s += `${t.toFixed(2)} tap\n`;
  return s;
};

const RUNS = [
  {name: 'autopilot-seed11', args: ['--autoplay', '--seed', '11', '--seconds', '60']},
  {name: 'autopilot-seed29-character12', args: ['--autoplay', '--seed', '29', '--seconds', '90',
                                                ...select(12)]},
  {name: 'autopilot-seed3-character25', args: ['--autoplay', '--seed', '3', '--seconds', '45',
                                               ...select(25)]},
  // No taps after the first: the hero meets a bird at about 41.5 s, revives for 20 burgers
  // while the offer is up and flies on until its next fall.
  {name: 'revive-seed1', args: ['--seed', '1', '--seconds', '75'],
   script: `2.6 press ${PLAY}\n3.2 tap\n43.5 press ${BURGER_REVIVE}\n`,
   check: (report) => assert.strictEqual(report.run.ReviveNumber, 40,
                                         'the run revived once for burgers')},
  {name: 'taps-seed8-character7', args: ['--seed', '8', '--seconds', '40', ...select(7)],
   script: `2.6 press ${PLAY}\n` + taps(3.2, 38, 0.55)},
  // The autopilot flies; a shield at 6 s and a turbo (its bounces off rooftops) at 20 s.
  {name: 'powerups-seed17-character3', args: ['--autoplay', '--seed', '17', '--seconds', '75',
                                              '--pref', 'ShieldNumber=2', '--pref', 'TurboNumber=2',
                                              ...select(3)],
   script: `6 press ${SHIELD}\n20 press ${TURBO}\n`,
   check: (report) => {
     assert.strictEqual(report.prefs.UseShield, 1, 'a shield was used');
     assert.strictEqual(report.prefs.UseTurbo, 1, 'a turbo was used');
   }},
  {name: 'daily-autopilot', args: ['--daily', '--autoplay', '--seconds', '60'],
   check: (report, replay) => assert.match(replay, /^mode daily$/m, 'a daily replay')},
];

// ---- the desktop build -------------------------------------------------------------------

// A fresh home for each desktop run: no user settings, no stored progress of the machine's.
function desktop(args) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'roofhop-cross-home-'));
  const env = {...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, 'config'),
               XDG_DATA_HOME: path.join(home, 'data'), TZ: 'UTC', SDL_AUDIODRIVER: 'dummy'};
  const r = spawnSync(path.join(desktopBuild, 'roofhop'), args, {env, encoding: 'utf8',
                                                                  timeout: 600000});
  fs.rmSync(home, {recursive: true, force: true});
  return {code: r.status, out: (r.stdout || '') + (r.stderr || ''), stdout: r.stdout || '',
          stderr: r.stderr || ''};
}

// ---- the browser build -------------------------------------------------------------------

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'roofhop-chromium-'));
  const args = ['--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic',
                '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
                                          userDataDir: profile, args, protocolTimeout: 900000});
  browser.profile = profile;
  return browser;
}

// The game's code loaded without the game (index.html?verify): the headless runner is
// called on the page's file system through roofhop_headless().
let chromium = null, base = '';
async function runnerPage() {
  const page = await chromium.newPage();
  await page.emulateTimezone('UTC');
  page.logs = [];
  page.on('console', (m) => page.logs.push(m.text()));
  page.on('pageerror', (e) => page.logs.push('page error: ' + e.message));
  await page.goto(base + 'index.html?verify');
  const start = Date.now();
  while (!(await page.evaluate(() => !!(window.Module && Module.calledRun &&
                                        Module._roofhop_headless)))) {
    if (Date.now() - start > 60000)
      throw new Error('the browser build did not load:\n' + page.logs.join('\n'));
    await new Promise((r) => setTimeout(r, 100));
  }
  return page;
}

// Runs `roofhop --headless ARGS` in a page of its own (a fresh instance of the game's code,
// as each desktop run is a fresh process): `files` are written into its file system first,
// `wanted` read back after. The exit code, what the run printed, and those files.
async function browser(args, files, wanted) {
  const page = await runnerPage();
  const r = await page.evaluate((args, files, wanted) => {
    const FS = Module.FS;
    for (const [file, text] of Object.entries(files)) FS.writeFile(file, text);
    for (const file of wanted) if (FS.analyzePath(file).exists) FS.unlink(file);
    const code = Module.ccall('roofhop_headless', 'number', ['string'], [JSON.stringify(args)]);
    const got = {};
    for (const file of wanted)
      got[file] = FS.analyzePath(file).exists ? FS.readFile(file, {encoding: 'utf8'}) : null;
    return {code, got};
  }, args, files, wanted);
  await new Promise((res) => setTimeout(res, 50));  // the last console lines
  r.out = page.logs.join('\n');
  await page.close();
  return r;
}

// ---- the check ---------------------------------------------------------------------------

const scoreOf = (text) => Number((/^score (-?\d+)$/m.exec(text || '') || [])[1]);
// "FILE: verified, score N" (or "verified: score N, ..."), never "not verified".
const verifiedScore = (o) => Number((/(?<!not )verified[:,] score (-?\d+)/.exec(o) || [])[1]);
// A replay without the lines that say when it was made (and the checksum over them).
const runOf = (text) => (text || '').split('\n').filter((l) => !/^(now|check) /.test(l)).join('\n');

async function main() {
  for (const f of ['index.html', 'roofhop.js', 'roofhop.wasm', 'roofhop.data'])
    if (!fs.existsSync(path.join(webBuild, f))) throw new Error(`${webBuild}: no ${f} (./build.sh web)`);
  const served = await serve.start(webBuild, port);
  chromium = await launch();
  base = `http://127.0.0.1:${served.port}/`;
  const rows = [];
  let failed = 0, difficultySame = false;
  try {
    for (const run of RUNS) {
      const row = {name: run.name, problems: []};
      const file = (what) => path.join(out, `${run.name}.${what}`);
      const scriptArgs = [];
      if (run.script) {
        fs.writeFileSync(file('script.txt'), run.script);
        scriptArgs.push('--input', file('script.txt'));
      }
      // Recorded on the desktop.
      const d = desktop([...run.args, ...scriptArgs, '--headless', '--record', file('desktop.replay'),
                         '--report', file('desktop.json')]);
      if (d.code !== 0) row.problems.push(`desktop record: exit ${d.code}: ${d.out.trim()}`);
      const desktopReplay = fs.existsSync(file('desktop.replay')) ? fs.readFileSync(file('desktop.replay'), 'utf8') : null;
      row.desktopScore = scoreOf(desktopReplay);
      if (run.check && desktopReplay) {
        try {
          run.check(JSON.parse(fs.readFileSync(file('desktop.json'), 'utf8')), desktopReplay);
        } catch (e) {
          row.problems.push('desktop run: ' + e.message);
        }
      }
      // Recorded in the browser, with the same script at the same path.
      const inPage = (p) => '/tmp/' + path.basename(p);
      const files = run.script ? {[inPage(file('script.txt'))]: run.script} : {};
      const bArgs = [...run.args, ...(run.script ? ['--input', inPage(file('script.txt'))] : []),
                     '--record', '/tmp/browser.replay', '--report', '/tmp/browser.json'];
      const b = await browser(bArgs, files, ['/tmp/browser.replay', '/tmp/browser.json']);
      if (b.code !== 0 || !b.got['/tmp/browser.replay'])
        row.problems.push(`browser record: exit ${b.code}, no replay: ${b.out.trim()}`);
      const browserReplay = b.got['/tmp/browser.replay'];
      if (browserReplay) fs.writeFileSync(file('browser.replay'), browserReplay);
      if (b.got['/tmp/browser.json']) fs.writeFileSync(file('browser.json'), b.got['/tmp/browser.json']);
      row.browserScore = scoreOf(browserReplay);
      // Each build verifies the other's replay (and its own).
      if (desktopReplay) {
        const v = await browser(['--verify', '/tmp/desktop.replay'],
                                {'/tmp/desktop.replay': desktopReplay}, []);
        row.desktopInBrowser = v.code === 0 && verifiedScore(v.out) === row.desktopScore;
        if (!row.desktopInBrowser) row.problems.push(`browser --verify of the desktop's: exit ${v.code}: ${v.out.trim()}`);
        const own = desktop(['--verify', file('desktop.replay')]);
        if (own.code !== 0) row.problems.push(`desktop --verify of its own: ${own.out.trim()}`);
      }
      if (browserReplay) {
        const v = desktop(['--verify', file('browser.replay')]);
        row.browserOnDesktop = v.code === 0 && verifiedScore(v.out) === row.browserScore;
        if (!row.browserOnDesktop) row.problems.push(`desktop --verify of the browser's: exit ${v.code}: ${v.out.trim()}`);
        const own = await browser(['--verify', '/tmp/browser.replay'],
                                  {'/tmp/browser.replay': browserReplay}, []);
        if (own.code !== 0) row.problems.push(`browser --verify of its own: ${own.out.trim()}`);
      }
      row.sameRun = !!desktopReplay && runOf(desktopReplay) === runOf(browserReplay);
      if (!row.sameRun) row.problems.push('the two builds recorded different runs (diff ' +
                                          `${file('desktop.replay')} ${file('browser.replay')})`);
      if (!(row.desktopScore > 0)) row.problems.push('the desktop run scored nothing');
      if (row.problems.length) ++failed;
      rows.push(row);
      process.stdout.write(`${row.problems.length ? 'FAIL' : 'ok  '} ${run.name}\n`);
      for (const p of row.problems) process.stdout.write(`     ${p}\n`);
    }
    // The human-like pilot (its reaction times are Gaussian draws): the difficulty table of
    // two flights per chunk, line for line.
    {
      const args = ['--difficulty', '--flights', '2'];
      const lines = (t) => t.split('\n').map((l) => l.trimEnd()).filter((l) => l);
      const d = desktop(['--headless', ...args]);
      const b = await browser(args, {}, []);
      // Each chunk's line as it is flown goes to stderr, the table to stdout; the page logs
      // both in one stream, so the lines are compared in sorted order.
      const desktopText = lines(d.stderr + '\n' + d.stdout).sort().join('\n');
      const same = d.code === 0 && b.code === 0 && lines(d.stdout).length > 5 &&
                   desktopText === lines(b.out).sort().join('\n');
      fs.writeFileSync(path.join(out, 'difficulty.desktop.txt'), desktopText + '\n');
      fs.writeFileSync(path.join(out, 'difficulty.browser.txt'), lines(b.out).sort().join('\n') + '\n');
      process.stdout.write(`${same ? 'ok  ' : 'FAIL'} difficulty table (${args.join(' ')})\n`);
      if (!same) {
        ++failed;
        process.stdout.write(`     the builds' tables differ (diff ${path.join(out, 'difficulty.desktop.txt')} ` +
                             `${path.join(out, 'difficulty.browser.txt')})\n`);
      }
      difficultySame = same;
    }
  } finally {
    await chromium.close();
    fs.rmSync(chromium.profile, {recursive: true, force: true});
    served.server.close();
  }
  const yes = (v) => (v ? 'yes' : 'NO');
  console.log('\n| replay | desktop score | browser score | desktop\'s verified in the browser | ' +
              'browser\'s verified on the desktop | same run |');
  console.log('|---|---|---|---|---|---|');
  for (const r of rows)
    console.log(`| ${r.name} | ${r.desktopScore} | ${r.browserScore} | ${yes(r.desktopInBrowser)} | ` +
                `${yes(r.browserOnDesktop)} | ${yes(r.sameRun)} |`);
  // A temporary folder goes when all went well; one that was asked for, or a failure's, stays.
  const keep = failed || outGiven;
  console.log(`\n${rows.filter((r) => !r.problems.length).length} of ${rows.length} replays ` +
              `verified both ways; the difficulty tables ${difficultySame ? 'are the same' : 'DIFFER'}` +
              (keep ? ` (files in ${out})` : ''));
  if (!keep) fs.rmSync(out, {recursive: true, force: true});
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
