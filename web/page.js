// The page around the game: it starts the game (in one tab at a time), keeps the game's store
// in the browser's storage, caches the game for offline starts, and gives it a phone's
// habits (touch only on the game, sound after the first touch, pause when hidden, the back
// gesture as the back key, full screen and a landscape lock, the screen kept awake in a run).
(function () {
  'use strict';

  var VERSION = '@VERSION@';  // written by tools/web/page.py: the build's files, hashed
  var CACHE = 'roofhop-' + VERSION;
  var STORE_DIR = '/store';
  var DB_NAME = 'roofhop';
  var DB_FILES = 'files';

  // What the page did, for tests, benchmarks and anyone curious (window.roofhopPage).
  var page = window.roofhopPage = {
    version: VERSION,
    notices: [],        // every notice shown, in order
    storage: 'pending', // 'persistent', 'memory' (unavailable: progress not kept) or 'failed'
    refused: false,     // another tab holds the game
    started: false,     // the game's main() ran
    firstFrameAt: null, // performance.now() at the game's first drawn picture (until then the
                        // page shows its own copy of the splash, #loading)
    menuAt: null,       // ... and at the first picture of the game scene (after the splash)
    writes: 0,          // store snapshots handed to storage
    savedWrites: 0,     // ... and those storage confirmed
    wakeLock: false,
    times: {},          // performance.now() at each step of the start (for the bench)
  };
  function stepDone(name) {
    if (!(name in page.times)) page.times[name] = performance.now();
  }
  var db = null;

  // ---- notices -------------------------------------------------------------------------
  var noticeTimer = null;
  function notice(text, ms) {
    page.notices.push(text);
    var el = document.getElementById('notice');
    el.textContent = text;
    el.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { el.hidden = true; }, ms || 8000);
  }
  function failed(text) {
    document.getElementById('failed-why').textContent = text;
    document.getElementById('failed').hidden = false;
  }

  // ---- the store in IndexedDB ----------------------------------------------------------
  // The game's store folder (/store: the SQLite file, its log, the replays) is kept as one
  // record per file. After each frame in which the game wrote to its store, the whole folder
  // is copied in that frame and written in one transaction, so what is in storage is always
  // one consistent state of the folder, never older than the frame before.
  var storageWarned = false;
  function storageLost(why) {
    if (page.storage === 'failed' || page.storage === 'memory') return;
    page.storage = 'failed';
    if (storageWarned) return;
    storageWarned = true;
    notice('This browser stopped keeping the game\u2019s data (' + why + '). ' +
           'You can play on, but progress from now on will not be kept.', 10000);
  }
  function openDb() {
    return new Promise(function (resolve, reject) {
      var req;
      try {
        req = indexedDB.open(DB_NAME, 1);
      } catch (e) {
        reject(e);
        return;
      }
      req.onupgradeneeded = function () { req.result.createObjectStore(DB_FILES); };
      req.onsuccess = function () { resolve(req.result); };
      req.onerror = function () { reject(req.error || new Error('cannot open')); };
      req.onblocked = function () { reject(new Error('blocked')); };
    });
  }
  function readFiles(database) {
    return new Promise(function (resolve, reject) {
      var tx = database.transaction(DB_FILES, 'readonly');
      var os = tx.objectStore(DB_FILES);
      var files = [];
      var cursor = os.openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return;
        if (typeof c.key === 'string' && c.value instanceof Uint8Array)
          files.push({name: c.key, data: c.value});
        c.continue();
      };
      tx.oncomplete = function () { resolve(files); };
      tx.onerror = function () { reject(tx.error); };
    });
  }
  // Called by the game (web/roofhop_library.js) at the end of a frame that wrote its store.
  page.persistStore = function () {
    if (!db || page.storage !== 'persistent') return;
    var FS = Module.FS, names;
    try {
      names = FS.readdir(STORE_DIR).filter(function (n) {
        return n !== '.' && n !== '..' && FS.isFile(FS.stat(STORE_DIR + '/' + n).mode);
      });
    } catch (e) {
      return;
    }
    var tx;
    try {
      tx = db.transaction(DB_FILES, 'readwrite');
      var os = tx.objectStore(DB_FILES);
      os.clear();
      // put() copies the bytes now: the snapshot is this frame's state.
      names.forEach(function (n) { os.put(FS.readFile(STORE_DIR + '/' + n), n); });
    } catch (e) {
      storageLost(e && e.name === 'QuotaExceededError' ? 'storage is full' : 'storage failed');
      return;
    }
    page.writes++;
    tx.oncomplete = function () { page.savedWrites++; };
    tx.onabort = tx.onerror = function () {
      var e = tx.error;
      storageLost(e && e.name === 'QuotaExceededError' ? 'storage is full' : 'storage failed');
    };
  };

  // ---- one tab at a time ---------------------------------------------------------------
  // Two games on one store would each save over the other's progress: a second tab is
  // refused, like a second desktop game.
  function holdTheGame(start) {
    if (!navigator.locks || !navigator.locks.request) {
      start();
      return;
    }
    navigator.locks.request('roofhop-game', {ifAvailable: true}, function (lock) {
      if (!lock) {
        page.refused = true;
        document.getElementById('refused').hidden = false;
        return;
      }
      start();
      return new Promise(function () {});  // held while the page lives
    });
  }

  // ---- loading the game ----------------------------------------------------------------
  // The game's three files are fetched at once, the wasm compiled while it streams in, and
  // each answer is put into this version's cache, so the service worker (registered after)
  // serves the next start without downloading anything again.
  var puts = [];  // the copies going into the cache; the worker is registered after them
  function cached(url) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': status ' + response.status);
      if (window.caches && !(navigator.serviceWorker && navigator.serviceWorker.controller)) {
        var copy = response.clone();
        puts.push(caches.open(CACHE).then(function (c) { return c.put(url, copy); })
          .catch(function () {}));
      }
      return response;
    });
  }

  // Asked for at once, while the page takes its lock and reads the storage.
  var fetched = null;
  function fetchGame() {
    if (fetched) return fetched;
    var wasm = cached('roofhop.wasm');
    var compiled = wasm.then(function (r) {
      stepDone('wasm-answer');
      if (WebAssembly.compileStreaming &&
          (r.headers.get('Content-Type') || '').indexOf('application/wasm') === 0)
        return WebAssembly.compileStreaming(r);
      return r.arrayBuffer().then(function (b) { return WebAssembly.compile(b); });
    }).then(function (m) {
      stepDone('wasm-compiled');
      return m;
    });
    var data = cached('roofhop.data').then(function (r) { return r.arrayBuffer(); })
      .then(function (b) {
        stepDone('data');
        return b;
      });
    var code = cached('roofhop.js').then(function (r) { return r.text(); });
    // Failures are handled where the files are used.
    [compiled, data, code].forEach(function (p) { p.catch(function () {}); });
    fetched = {compiled: compiled, data: data, code: code};
    return fetched;
  }

  // The canvas's WebGL context, made while the game's files download (making one takes the
  // page's thread a while on a slow phone): the game's renderer asks the canvas for a
  // context of the same kind later and is handed this one. Its attributes are those the
  // game asks for (SDL's defaults through emscripten's EGL: no alpha, a depth buffer, no
  // stencil, no multisampling), so the picture is the same either way.
  var DRAWING_CONTEXT = {alpha: false, depth: true, stencil: false, antialias: false};
  page.drawingContext = DRAWING_CONTEXT;
  function makeDrawingContext() {
    try {
      if (document.getElementById('canvas').getContext('webgl', DRAWING_CONTEXT))
        stepDone('webgl-context');
    } catch (e) {
      // The game makes its own, or says it cannot draw.
    }
  }

  function start(storeFiles, extra) {
    stepDone('storage');
    var files = fetchGame(), compiled = files.compiled, data = files.data, code = files.code;
    window.Module = {
      canvas: document.getElementById('canvas'),
      arguments: [],
      locateFile: function (path) { return new URL(path, document.baseURI).href; },
      instantiateWasm: function (imports, done) {
        compiled.then(function (m) {
          return WebAssembly.instantiate(m, imports).then(function (i) { done(i, m); });
        }).catch(function (e) {
          console.error(e);
          failed('The game could not be loaded (' + ((e && e.message) || e) + ').');
        });
        return {};
      },
      preRun: [function () {
        var FS = Module.FS;
        FS.mkdir(STORE_DIR);
        storeFiles.forEach(function (f) { FS.writeFile(STORE_DIR + '/' + f.name, f.data); });
      }],
      onRuntimeInitialized: function () {
        stepDone('runtime');
        page.started = true;
        if (page.whenStarted) page.whenStarted();
      },
      print: function (t) { console.log(t); },
      printErr: function (t) { console.warn(t); },
      onAbort: function (what) { failed('The game stopped (' + what + ').'); },
    };
    Object.assign(window.Module, extra || {});
    Promise.all([data, code]).then(function (got) {
      Module.getPreloadedPackage = function () { return got[0]; };
      var s = document.createElement('script');
      s.src = URL.createObjectURL(new Blob([got[1]], {type: 'text/javascript'}));
      document.body.appendChild(s);
    }).catch(function (e) {
      failed('The game could not be loaded (' + e.message + '). Check the connection and reload.');
    });
  }

  function openStorageThenStart() {
    var giveUp = function (why) {
      db = null;
      page.storage = 'memory';
      notice('This browser does not let the game keep data here (' + why + '). ' +
             'You can play, but progress will not be kept.', 10000);
      start([]);
    };
    if (!window.indexedDB) {
      giveUp('no storage');
      return;
    }
    openDb().then(function (database) {
      db = database;
      // Site data cleared, or the browser closing the database: nothing more is kept.
      db.onclose = function () { storageLost('the data was cleared'); };
      db.onversionchange = function () { db.close(); storageLost('the data was cleared'); };
      return readFiles(database).then(function (files) {
        page.storage = 'persistent';
        start(files);
      });
    }).catch(function (e) { giveUp((e && e.message) || 'storage unavailable'); });
  }

  // ---- offline -------------------------------------------------------------------------
  // Registered once the game's files are in this build's cache, so the worker's install
  // finds them there instead of downloading them a second time.
  function registerWorker() {
    if (!('serviceWorker' in navigator)) return;
    Promise.all(puts).then(function () {
      return navigator.serviceWorker.register('sw.js');
    }).catch(function () {});
  }

  // ---- a phone's habits ----------------------------------------------------------------
  var stop = function (e) { e.preventDefault(); };
  ['touchmove', 'gesturestart', 'gesturechange', 'contextmenu', 'selectstart', 'dblclick']
    .forEach(function (type) { document.addEventListener(type, stop, {passive: false}); });
  // Pinch zoom through a second finger on the page outside the canvas.
  document.addEventListener('touchstart', function (e) {
    if (e.touches.length > 1) e.preventDefault();
  }, {passive: false});

  // Sound, full screen and the landscape lock need the player's gesture: the first touch's
  // end (or a click or key) brings them. The first flap's sound, started at the touch's
  // beginning, waits in the mixer and plays as the sound starts.
  var gestured = false;
  function onGesture() {
    var ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
    if (gestured) return;
    gestured = true;
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().then(function (p) { page.persisted = p; }).catch(function () {});
    var phone = window.matchMedia && matchMedia('(pointer: coarse)').matches;
    var root = document.documentElement;
    if (phone && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({navigationUI: 'hide'}).then(function () {
        if (screen.orientation && screen.orientation.lock)
          return screen.orientation.lock('landscape');
      }).catch(function () {});
    }
  }
  ['touchend', 'mouseup', 'keydown', 'pointerup'].forEach(function (type) {
    document.addEventListener(type, onGesture, true);
  });

  // Hidden page, locked phone or the phone held upright: the game pauses (as a lost focus
  // does on the desktop) and the sound stops; it is silent until shown again.
  var portrait = window.matchMedia ? matchMedia('(orientation: portrait)') : null;
  function shown() { return !document.hidden && !(portrait && portrait.matches); }
  page.shown = shown;
  function tellShown() {
    var ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx) {
      if (!shown() && ctx.state === 'running') ctx.suspend();
      else if (shown() && ctx.state === 'suspended' && gestured) ctx.resume();
    }
    if (page.started && Module._roofhop_page_shown) Module._roofhop_page_shown(shown() ? 1 : 0);
  }
  document.addEventListener('visibilitychange', tellShown);
  window.addEventListener('pagehide', tellShown);
  if (portrait && portrait.addEventListener) portrait.addEventListener('change', tellShown);

  // The browser's back gesture is the game's back key: one page of history stays pushed
  // above the game's, and going back to it presses Escape.
  history.pushState({roofhop: 'game'}, '');
  window.addEventListener('popstate', function () {
    history.pushState({roofhop: 'game'}, '');
    if (page.started && Module._roofhop_back) Module._roofhop_back();
  });

  // The screen stays awake during a run (the game says when one starts and ends).
  var wakeLock = null;
  page.keepAwake = function (on) {
    page.wakeLock = on;
    if (!navigator.wakeLock) return;
    if (on && !wakeLock) {
      navigator.wakeLock.request('screen').then(function (l) {
        wakeLock = l;
        if (!page.wakeLock) { l.release(); wakeLock = null; }
        l.addEventListener('release', function () { if (wakeLock === l) wakeLock = null; });
      }).catch(function () {});
    } else if (!on && wakeLock) {
      wakeLock.release().catch(function () {});
      wakeLock = null;
    }
  };
  // A wake lock ends when the page is hidden; it is asked for again when shown in a run.
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden && page.wakeLock && !wakeLock) page.keepAwake(true);
  });

  // ---- what the game tells the page -----------------------------------------------------
  page.mark = function (what) {
    var t = performance.now();
    stepDone(what);
    if (what === 'first-picture' && page.firstFrameAt === null) {
      page.firstFrameAt = t;
      // The game's splash is on the canvas now, in this same frame: the page's copy goes.
      document.getElementById('loading').hidden = true;
    }
    if (what === 'game-scene' && page.menuAt === null) page.menuAt = t;
    if (performance.mark) performance.mark('roofhop-' + what);
  };
  page.closed = function (why) {
    page.keepAwake(false);
    document.getElementById('failed-why').textContent = why === 'quit' ?
      'Thanks for playing. Reload the page to play again.' : 'The game stopped (' + why + ').';
    document.querySelector('#failed h1').textContent = why === 'quit' ? 'Roofhop' : 'Roofhop stopped';
    document.getElementById('failed').hidden = false;
  };

  // For tests and tools: the run's report (the desktop runner's report JSON), a named
  // message, the canvas rectangle of a named object, a replay verified by the game.
  window.roofhop = {
    report: function () { return JSON.parse(UTF8ToStringOf(Module._roofhop_report())); },
    // The work of each frame since the last call: {frames, all, pass} (p50..max in ms).
    frameTimes: function () { return JSON.parse(UTF8ToStringOf(Module._roofhop_frame_times())); },
    send: function (object, message) {
      return Module.ccall('roofhop_send', 'number', ['string', 'string'], [object, message]) === 1;
    },
    rect: function (name) {
      return JSON.parse(UTF8ToStringOf(Module.ccall('roofhop_rect', 'number', ['string'], [name])));
    },
    // A web request as the game makes them; resolves to {outcome, status, body, error}.
    get: function (url, timeoutMs, maxBodyBytes, maxRedirects) {
      var id = Module.ccall('roofhop_net_get', 'number', ['string', 'number', 'number', 'number'],
                            [url, timeoutMs, maxBodyBytes, maxRedirects]);
      return new Promise(function (resolve) {
        var poll = function () {
          var r = JSON.parse(UTF8ToStringOf(Module._roofhop_net_result(id)));
          if (r.done) resolve(r);
          else setTimeout(poll, 20);
        };
        poll();
      });
    },
    verify: function (replayText) {
      Module.FS.writeFile('/tmp/check.replay', replayText);
      return JSON.parse(UTF8ToStringOf(Module.ccall('roofhop_verify', 'number', ['string'],
                                                    ['/tmp/check.replay'])));
    },
  };
  function UTF8ToStringOf(ptr) { return Module.UTF8ToString(ptr); }

  // ---- progress kept out of the browser ---------------------------------------------------
  // A backup leaves as a download and comes back through a file picker. The game asks
  // whether the browser may clear its storage (persistence not granted and not installed),
  // for the install prompt (Chromium's, kept from its beforeinstallprompt event; an iPhone
  // has none: the game shows the home-screen steps), and keeps a marker in a cache of its own
  // (not a build's: those are removed with each new build) beside the one in its store.
  var MARKER_CACHE = 'roofhop_marker', MARKER_URL = 'progress-marker';
  var MAX_PICKED = 1 << 20;  // a backup is far smaller; the game refuses what is too large
  page.persisted = false;
  page.downloads = [];     // the names of the files offered, in order
  page.cacheMarker = null; // the cache's marker: null while read, '' when none
  var installPrompt = null, picked = null;
  function installed() {
    return (window.matchMedia && matchMedia('(display-mode: standalone)').matches) ||
           navigator.standalone === true;
  }
  // Kept for INSTALL by the game's page only (not the ?verify page of the tools, where the
  // browser would log each prompt left unshown into what they compare).
  if (!new URLSearchParams(location.search).has('verify')) {
    window.addEventListener('beforeinstallprompt', function (e) {
      e.preventDefault();
      installPrompt = e;
    });
  }
  window.addEventListener('appinstalled', function () { installPrompt = null; });
  if (navigator.storage && navigator.storage.persisted)
    navigator.storage.persisted().then(function (p) { page.persisted = p; }).catch(function () {});
  // A browser driven by a program (the page's tests) is not told unless the test asks: the
  // card would stand in the way of the presses of every other test.
  page.storageAtRisk = function () {
    if (navigator.webdriver && !window.roofhopAskAboutStorage) return false;
    return page.storage === 'persistent' && !page.persisted && !installed();
  };
  page.installPrompts = 0;  // the browser's install prompts shown
  page.install = function () {
    if (installPrompt) {
      var prompt = installPrompt;
      installPrompt = null;
      prompt.prompt();
      page.installPrompts++;
      return 1;
    }
    var ua = navigator.userAgent || '';
    var apple = /iPhone|iPad|iPod/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1);
    return apple ? 2 : 0;
  };
  page.offerDownload = function (name, text) {
    try {
      var url = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
      var a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      page.downloads.push(name);
      return true;
    } catch (e) {
      return false;
    }
  };
  function openPicker() {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.txt,text/plain';
    input.addEventListener('change', function () {
      var file = input.files && input.files[0];
      if (!file) return;
      file.slice(0, MAX_PICKED + 1).text().then(function (t) { picked = t; })
        .catch(function () { picked = ''; });
    });
    input.click();
  }
  // A file picker opens only in answer to the player's touch. The game's press comes a
  // frame after it; when the browser spent that touch already (the first touch of a visit
  // goes to full screen), the page asks for one more.
  var pickCard = null;
  function askToPick() {
    if (!pickCard) {
      pickCard = document.createElement('div');
      pickCard.className = 'card';
      pickCard.id = 'pick';
      pickCard.setAttribute('role', 'dialog');
      var style = 'font: inherit; font-size: 18px; padding: 12px 26px; border-radius: 22px; ' +
                  'border: 3px solid #fff; color: #fff; margin: 0 8px;';
      pickCard.innerHTML = '<h1>Restore a backup</h1><p>Choose the backup file you saved ' +
        '(roofhop-backup.txt).</p><div><button id="pick-choose" style="' + style +
        'background: #f29b2c">CHOOSE FILE</button><button id="pick-cancel" style="' + style +
        'background: #4a9be8">CANCEL</button></div>';
      document.body.appendChild(pickCard);
      document.getElementById('pick-choose').addEventListener('click', function () {
        pickCard.hidden = true;
        openPicker();
      });
      document.getElementById('pick-cancel').addEventListener('click', function () {
        pickCard.hidden = true;
      });
    }
    pickCard.hidden = false;
  }
  page.pickFile = function () {
    if (navigator.userActivation && !navigator.userActivation.isActive) askToPick();
    else openPicker();
  };
  page.takePickedFile = function (maxBytes) {
    if (picked === null) return null;
    var t = picked;
    picked = null;
    return t.length > maxBytes ? t.slice(0, maxBytes + 1) : t;
  };
  page.setCacheMarker = function (marker) {
    page.cacheMarker = marker;
    if (!window.caches) return;
    caches.open(MARKER_CACHE).then(function (c) {
      return c.put(MARKER_URL, new Response(marker, {headers: {'Content-Type': 'text/plain'}}));
    }).catch(function () {});
  };
  (window.caches ? caches.open(MARKER_CACHE).then(function (c) { return c.match(MARKER_URL); })
    .then(function (r) { return r ? r.text() : ''; }) : Promise.resolve(''))
    .catch(function () { return ''; })
    .then(function (m) { if (page.cacheMarker === null) page.cacheMarker = m; });

  // ---- start ---------------------------------------------------------------------------
  if (!window.WebAssembly) {
    failed('This browser cannot run the game (no WebAssembly).');
    return;
  }
  // ?verify: the game's code without the game (no main loop, no store, no lock): for
  // checking replays with window.roofhop.verify().
  if (new URLSearchParams(location.search).has('verify')) {
    page.storage = 'memory';
    start([], {noInitialRun: true});
    return;
  }
  fetchGame();
  makeDrawingContext();
  holdTheGame(function () {
    openStorageThenStart();
    var registered = false;
    var register = function () {
      if (registered) return;
      registered = true;
      registerWorker();
    };
    // After the page's own fetches have started (they are in `puts` by then).
    page.whenStarted = function () { setTimeout(register, 0); };
  });
})();
