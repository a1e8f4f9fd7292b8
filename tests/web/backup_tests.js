'use strict';
// Backups in the browser, registered into tests/web/run.js: progress backed up as a
// download, the site's storage cleared through the DevTools protocol, the wipe told on the
// next start and the file restored through the file picker, every value back; a desktop
// backup restores in the browser and the browser's on the desktop; and the card that asks
// to install the game or back up comes after a run on a phone-sized page.
const assert = require('assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

// The desktop build beside the browser's (./build.sh test makes both).
const desktop = path.resolve(process.env.ROOFHOP_DESKTOP || 'build/roofhop');

// Progress of every kind, each value one the game makes. RandomCharacter stays 0: set, the
// store would pick another character at every load.
function everyProgressValue() {
  const p = {
    currency_burgar: 1240, PlayerSelect: 13, ShieldNumber: 7, TurboNumber: 3, MagnetNumber: 1,
    ShieldUpgrade: 4, TurboUpgrade: 2, MagnetUpgrade: 1, BestScore: 116, LastScore: 40,
    DailyBest: 57, DailyBestDate: 20261230, DailyLast: 12, GamePlayed: 214, Tap: 37,
    UseShield: 31, UseTurbo: 18, EarnBurger: 5120, EarnDoubleBurger: 220, BoxBreak: 96,
    CharacterGift: 5, LastTimePlayed: '12/30/2026 9:41:07 PM', StoreOpen: 1,
  };
  for (let n = 1; n <= 37; n++) if (n % 3 !== 0) p['ch_zuv_' + n] = 1;
  for (let n = 1; n <= 23; n++) p['social_achievement_' + n] = 1;
  [3, 20, 100].forEach((steps, i) => { p['social_steps_' + (i + 1)] = steps; });
  for (let k = 0; k < 10; k++) {
    p['social_best_' + k] = 116 - k * 7;
    p['social_best_time_' + k] = `12/${20 + k}/2026 ${1 + k}:0${k}:00 PM`;
  }
  return p;
}

const prefArgs = (values) => Object.entries(values).flatMap(([k, v]) =>
  ['--pref', typeof v === 'string' ? `${k}="${v}"` : `${k}=${v}`]);

// A desktop run of the game, headless, in `dir` (its store there).
function desktopRun(dir, script, seconds, values = {}) {
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  execFileSync(desktop, ['--headless', '--seconds', String(seconds), '--pref', 'GameOpen=1',
                         '--prefs', path.join(dir, 'prefs.sqlite3'), '--input',
                         path.join(dir, 'script.txt'), '--report', path.join(dir, 'report.json'),
                         ...prefArgs(values)], {stdio: 'pipe'});
  return JSON.parse(fs.readFileSync(path.join(dir, 'report.json'), 'utf8'));
}

// The values a backup file holds, read as the game writes them.
function backupValues(file) {
  const code = fs.readFileSync(file, 'utf8').trim();
  const m = /^roofhop-backup-1\.([A-Za-z0-9_-]+)$/.exec(code);
  assert(m, `${file} holds a backup code: ${code.slice(0, 60)}`);
  const text = zlib.inflateSync(Buffer.from(m[1], 'base64url')).toString('utf8');
  const out = {};
  for (const line of text.split('\n').slice(1)) {
    const at = line.indexOf(' ');
    if (at < 0 || line.startsWith('made ') || line.startsWith('check ')) continue;
    const k = line.slice(0, at), v = line.slice(at + 1);
    out[k] = /^-?\d+$/.test(v) ? Number(v) : v;
  }
  return out;
}

function expectProgress(prefs, values, what) {
  for (const [k, v] of Object.entries(values))
    assert.deepStrictEqual(prefs[k], v, `${what}: ${k}`);
}

module.exports = function register(test, h) {
  const {launch, close, phonePage, until, report, gameScene, tapObject, shot, sleep, ctx} = h;

  const shownCheck = (page, objectPath, ms = 10000) => until(page, (p) => {
    const r = window.roofhop.rect(p);
    return r && r.shown;
  }, objectPath + ' shown', ms, objectPath);
  const textOf = (r, objectPath) => {
    const t = r.ui && r.ui.texts && r.ui.texts[objectPath];
    return t ? t.text : '';
  };
  // Taps until the next control shows (a tap while a scene's art is made is dropped).
  async function tapUntilShown(page, objectPath, nextPath) {
    for (let attempt = 0; ; attempt++) {
      await tapObject(page, objectPath);
      try {
        return await shownCheck(page, nextPath, 3000);
      } catch (e) {
        if (attempt === 3) throw e;
      }
    }
  }
  // The files the browser downloads go to `dir`.
  async function downloadsTo(browser, dir) {
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
  }
  async function waitForFile(file, ms = 10000) {
    const start = Date.now();
    while (!fs.existsSync(file) || fs.statSync(file).size === 0) {
      if (Date.now() - start > ms) throw new Error('no file ' + file);
      await sleep(100);
    }
  }
  // The game's store as a desktop launch left it, put into this origin's storage as the page
  // keeps it (one IndexedDB record a file) before the game starts.
  async function seedStore(page, storeDir) {
    const files = fs.readdirSync(storeDir).filter((f) => f.startsWith('prefs.sqlite3'))
      .map((f) => ({name: f, data: [...fs.readFileSync(path.join(storeDir, f))]}));
    await page.goto(ctx.url + 'index.html?verify', {waitUntil: 'load'});
    await page.evaluate((files) => new Promise((resolve, reject) => {
      const open = indexedDB.open('roofhop', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('files');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('files', 'readwrite');
        files.forEach((f) => tx.objectStore('files').put(new Uint8Array(f.data), f.name));
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }), files);
  }
  // The picker opened by `opener`: at once, or through the page's own card when the touch
  // that pressed it was spent already (the first touch of a visit goes to full screen).
  async function openRestoreWith(page, file, opener) {
    const chooser = page.waitForFileChooser({timeout: 15000});
    await opener();
    const card = await until(page, () => {
      const c = document.getElementById('pick');
      return (c && !c.hidden) ? 'card' : false;
    }, 'the picker or its card', 1500).catch(() => 'none');
    if (card === 'card') {
      await shot(page, 'restore-pick');
      await page.tap('#pick-choose');
    }
    await (await chooser).accept([file]);
    await shownCheck(page, 'RestoreTab/ReplaceButton');
    return card;
  }
  async function replace(page, values) {
    await sleep(600);
    await tapObject(page, 'RestoreTab/ReplaceButton');
    await until(page, (v) => {
      const r = window.roofhop.report();
      return r.scene === 1 && r.prefs.currency_burgar === v;
    }, 'the restored store', 15000, values.currency_burgar);
    await sleep(1500);  // the reload: the new scene's first frames
    return report(page);
  }

  test('back up, storage cleared, the wipe told and the file restored: every value back',
       async () => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'roofhop-backup-web-'));
    const browser = await launch();
    try {
      const values = everyProgressValue();
      desktopRun(work, '', 0.1, values);
      const page = await phonePage(browser, h.LANDSCAPE);
      await downloadsTo(browser, work);
      await seedStore(page, work);
      await page.goto(ctx.url, {waitUntil: 'load'});
      const before = await gameScene(page);
      expectProgress(before.prefs, values, 'the seeded store');
      // The marker beside the progress, in the store and in the cache.
      await until(page, () => caches.open('roofhop_marker').then((c) => c.match('progress-marker'))
        .then((r) => r && r.text()), 'the cache\'s marker');

      await sleep(800);
      await tapUntilShown(page, 'MainMenu/SettingsButton', 'SettingTab/BackUpButton');
      await sleep(500);
      await tapObject(page, 'SettingTab/BackUpButton');
      const file = path.join(work, 'roofhop-backup.txt');
      await waitForFile(file);
      await shot(page, 'backed-up');
      expectProgress(backupValues(file), values, 'the downloaded backup');

      // What the browser's own clearing of a site's database does; the cache stays.
      const cdp = await page.createCDPSession();
      await cdp.send('Storage.clearDataForOrigin', {origin: new URL(ctx.url).origin,
                                                   storageTypes: 'indexeddb'});
      await page.reload({waitUntil: 'load'});
      const cleared = await gameScene(page);
      assert.strictEqual(cleared.prefs.currency_burgar, undefined, 'the store is new');
      await shownCheck(page, 'WipeCard/Card/RestoreButton', 15000);
      await sleep(600);
      await shot(page, 'wipe-card');
      assert.strictEqual(textOf(await report(page), 'Canvas/WipeCard/Card/Title'), 'PROGRESS CLEARED');

      await openRestoreWith(page, file, () => tapObject(page, 'WipeCard/Card/RestoreButton'));
      await sleep(600);
      await shot(page, 'restore-confirm');
      const asked = await report(page);
      assert.strictEqual(textOf(asked, 'Canvas/SettingMenu/Card/RestoreTab/Holds'),
                         '1,240 burgers\n26 characters, best 116');
      const restored = await replace(page, values);
      expectProgress(restored.prefs, values, 'restored in the browser');
      assert.strictEqual(textOf(restored, 'Canvas/RestoredNotice/Label'), 'PROGRESS RESTORED');
      // The restored progress is kept: a reload finds it, and no wipe is told.
      await until(page, () => roofhopPage.savedWrites === roofhopPage.writes, 'the store saved');
      await page.reload({waitUntil: 'load'});
      const again = await gameScene(page);
      expectProgress(again.prefs, values, 'after a reload');

      // The browser's backup restores on the desktop: a new store there, the file beside it.
      const there = fs.mkdtempSync(path.join(work, 'desktop-'));
      fs.copyFileSync(file, path.join(there, 'roofhop-backup.txt'));
      const onDesktop = desktopRun(there, '4.0 press 762 180\n', 6.5);
      expectProgress(onDesktop.prefs, values, 'restored on the desktop');
    } finally {
      await close(browser);
      fs.rmSync(work, {recursive: true, force: true});
    }
  });

  test('a desktop backup restores in the browser', async () => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'roofhop-backup-web-'));
    const browser = await launch();
    try {
      const values = {currency_burgar: 3210, ch_zuv_5: 1, ch_zuv_30: 1, PlayerSelect: 30,
                      BestScore: 77, TurboNumber: 9, social_achievement_2: 1};
      // BACK UP on the settings card of a desktop game (its place on the 1280 x 720 canvas).
      desktopRun(work, '2.6 press 90 85\n3.2 press 518 304\n', 3.8, values);
      const file = path.join(work, 'roofhop-backup.txt');
      assert(fs.existsSync(file), 'the desktop wrote its backup');
      const page = await phonePage(browser, h.LANDSCAPE);
      await page.goto(ctx.url, {waitUntil: 'load'});
      await gameScene(page);
      await sleep(800);
      await tapUntilShown(page, 'MainMenu/SettingsButton', 'SettingTab/RestoreButton');
      await sleep(500);
      // As when the touch was spent already: the page's card asks for one more.
      await page.evaluate(() => Object.defineProperty(navigator.userActivation, 'isActive',
                                                      {configurable: true, get: () => false}));
      const way = await openRestoreWith(page, file, () => tapObject(page, 'SettingTab/RestoreButton'));
      assert.strictEqual(way, 'card');
      const restored = await replace(page, values);
      expectProgress(restored.prefs, values, 'the desktop backup in the browser');
    } finally {
      await close(browser);
      fs.rmSync(work, {recursive: true, force: true});
    }
  });

  test('after a new best, a phone asks once to install or back up', async () => {
    const browser = await launch();
    try {
      // A test browser is asked only when it says so (see web/page.js).
      const page = await phonePage(browser, h.LANDSCAPE, () => { window.roofhopAskAboutStorage = true; });
      await page.goto(ctx.url, {waitUntil: 'load'});
      await gameScene(page);
      await sleep(800);
      for (let attempt = 0; attempt < 4 && !(await report(page)).run.Enable; attempt++) {
        await tapObject(page, 'MainMenu/PlayButton');
        await sleep(700);
      }
      for (let i = 0; i < 6; i++) {
        await h.tapAnywhere(page);
        await sleep(330);
      }
      assert((await report(page)).run.Score > 0, 'the run scored');
      assert(await page.evaluate(() => window.roofhop.send('Player', 'Die')));
      await shownCheck(page, 'StorageNudgeCard/Card/InstallButton', 25000);
      await sleep(700);
      await shot(page, 'install-nudge');
      const asked = await report(page);
      assert.strictEqual(textOf(asked, 'Canvas/StorageNudgeCard/Card/Title'), 'KEEP YOUR PROGRESS');
      assert(/may clear/.test(textOf(asked, 'Canvas/StorageNudgeCard/Card/Body')));
      assert.strictEqual(asked.ui.top, 'Canvas/StorageNudgeCard');
      // BACK UP downloads the file; the card stays for INSTALL.
      await tapObject(page, 'StorageNudgeCard/Card/BackUpButton');
      await until(page, () => roofhopPage.downloads.includes('roofhop-backup.txt'), 'the download', 5000);
      assert(/Saved as roofhop-backup.txt/.test(
        textOf(await report(page), 'Canvas/StorageNudgeCard/Card/Body')));
      // Chromium offers its install prompt for this page (a manifest and a service worker):
      // INSTALL shows it and the card goes; without one the card says how to install.
      await tapObject(page, 'StorageNudgeCard/Card/InstallButton');
      await until(page, () => roofhopPage.installPrompts === 1 ||
        /browser's menu/.test((window.roofhop.report().ui.texts['Canvas/StorageNudgeCard/Card/Body'] ||
                               {}).text), 'the install prompt or its steps', 5000);
      if (await page.evaluate(() => roofhopPage.installPrompts === 1)) {
        await until(page, () => {
          const r = window.roofhop.rect('StorageNudgeCard/Card/InstallButton');
          return !r || !r.shown;
        }, 'the card gone after the prompt', 5000);
      } else {
        await tapObject(page, 'StorageNudgeCard/Card/NotNowButton');
        await until(page, () => {
          const r = window.roofhop.rect('StorageNudgeCard/Card/InstallButton');
          return !r || !r.shown;
        }, 'the card gone', 5000);
      }
      const after = await report(page);
      assert(after.prefs.BackupNudgeDay > 20000000, 'the day is kept: not twice in a day');
    } finally {
      await close(browser);
    }
  });
};
