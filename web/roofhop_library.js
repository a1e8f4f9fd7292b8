// The game's calls into the page (linked with emcc --js-library): web requests, links, and
// the page's own state the game asks about. Each function is small: the page's behaviour
// (touch, storage, the service worker) lives in web/page.js.
mergeInto(LibraryManager.library, {
  // Web requests (engine/net/http_fetch.cpp). Outcome numbers: 0 ok, 1 http error,
  // 2 failed, 3 timed out, 4 too large, 5 cancelled.
  $roofhopFetch: {
    live: {},
    isLoopback: function (host) {
      host = host.replace(/^\[|\]$/g, '');
      return host === 'localhost' || host === '::1' || /^127\.\d+\.\d+\.\d+$/.test(host);
    },
    // 0 may be fetched, 1 not an address, 2 not http/https, 3 off this machine.
    check: function (text, loopbackOnly) {
      var u;
      try {
        u = new URL(text, document.baseURI);
      } catch (e) {
        return {code: 1};
      }
      if (u.protocol !== 'http:' && u.protocol !== 'https:') return {code: 2};
      if (loopbackOnly && !roofhopFetch.isLoopback(u.hostname)) return {code: 3};
      return {code: 0, url: u.href};
    },
  },

  roofhop_url_check__deps: ['$roofhopFetch'],
  roofhop_url_check: function (urlPtr, loopbackOnly) {
    return roofhopFetch.check(UTF8ToString(urlPtr), loopbackOnly).code;
  },

  roofhop_fetch_start__deps: ['$roofhopFetch'],
  roofhop_fetch_start: function (id, urlPtr, timeoutMs, connectTimeoutMs, maxBody, maxRedirects,
                                 loopbackOnly) {
    var checked = roofhopFetch.check(UTF8ToString(urlPtr), loopbackOnly);
    var ctrl = new AbortController();
    var ended = false;
    var why = 'failed';
    var status = 0;
    var timers = [];
    var finish = function (outcome, bodyBytes, error) {
      if (ended) return;
      ended = true;
      timers.forEach(function (t) { clearTimeout(t); clearInterval(t); });
      delete roofhopFetch.live[id];
      var body = 0, length = 0;
      if (bodyBytes && bodyBytes.length) {
        length = bodyBytes.length;
        body = _malloc(length);
        HEAPU8.set(bodyBytes, body);
      }
      var errLen = lengthBytesUTF8(error) + 1;
      var err = _malloc(errLen);
      stringToUTF8(error, err, errLen);
      _roofhop_fetch_done(id, outcome, status, body, length, err);
      if (body) _free(body);
      _free(err);
    };
    var stop = function (outcome, error) {
      why = error;
      finish(outcome, null, error);
      ctrl.abort();
    };
    roofhopFetch.live[id] = function () { stop(5, 'cancelled'); };
    timers.push(setTimeout(function () {
      stop(3, 'timed out');
    }, timeoutMs));
    var headersCame = false;
    timers.push(setTimeout(function () {
      if (!headersCame) stop(3, 'no answer within ' + connectTimeoutMs + ' ms');
    }, connectTimeoutMs));
    // A routine that went away cancels its request: asked while nothing streams in.
    timers.push(setInterval(function () {
      if (_roofhop_fetch_cancelled(id)) stop(5, 'cancelled');
    }, 200));
    // The browser follows redirects itself (http and https only, at most 20); with none
    // allowed, or with only this machine allowed (a redirect could leave it), none is
    // followed.
    var redirect = (maxRedirects > 0 && !loopbackOnly) ? 'follow' : 'error';
    fetch(checked.url, {redirect: redirect, signal: ctrl.signal, credentials: 'omit',
                        cache: 'no-store'}).then(function (response) {
      headersCame = true;
      status = response.status;
      var announced = Number(response.headers.get('Content-Length') || '0');
      if (announced > maxBody) {
        stop(4, 'too large');
        return;
      }
      var reader = response.body.getReader();
      var chunks = [], total = 0;
      var pump = function () {
        return reader.read().then(function (part) {
          if (ended) return;
          if (part.done) {
            var all = new Uint8Array(total), at = 0;
            chunks.forEach(function (c) { all.set(c, at); at += c.length; });
            var ok = status >= 200 && status < 300;
            finish(ok ? 0 : 1, all, ok ? '' : 'the answer has status ' + status);
            return;
          }
          total += part.value.length;
          if (total > maxBody) {
            stop(4, 'too large');
            return;
          }
          if (_roofhop_fetch_cancelled(id)) {
            stop(5, 'cancelled');
            return;
          }
          chunks.push(part.value);
          return pump();
        });
      };
      return pump();
    }).catch(function (e) {
      if (!ended) finish(2, null, (e && e.message) ? String(e.message) : 'failed');
    });
  },

  roofhop_fetch_abort_all__deps: ['$roofhopFetch'],
  roofhop_fetch_abort_all: function () {
    Object.keys(roofhopFetch.live).forEach(function (id) { roofhopFetch.live[id](); });
  },

  // Links (engine/platform/link_opener_web.cpp): a new tab that cannot reach this page.
  // Shared runs (engine/platform/share_sheet_web.cpp): 1 the share sheet was asked, 2 the
  // link is being copied to the clipboard, 0 neither can be reached. The sheet needs the
  // tap's user activation, which lasts into the frame that serves it.
  $roofhopText: function (text) {
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
  },
  roofhop_share_link: function (linkPtr, titlePtr) {
    var link = UTF8ToString(linkPtr), title = UTF8ToString(titlePtr);
    var copy = function () {
      if (!navigator.clipboard || !navigator.clipboard.writeText) return false;
      navigator.clipboard.writeText(link).catch(function (e) {
        console.log('roofhop: the link could not be copied: ' + e);
      });
      return true;
    };
    if (navigator.share) {
      navigator.share({title: title, url: link}).catch(function (e) {
        if (!e || e.name !== 'AbortError') copy();
      });
      return 1;
    }
    return copy() ? 2 : 0;
  },
  roofhop_page_address__deps: ['$roofhopText'],
  roofhop_page_address: function () {
    return roofhopText(location.origin + location.pathname);
  },
  roofhop_page_fragment__deps: ['$roofhopText'],
  roofhop_page_fragment: function () {
    return roofhopText(location.hash || '');
  },
  roofhop_open_link: function (urlPtr) {
    var u;
    try {
      u = new URL(UTF8ToString(urlPtr));
    } catch (e) {
      return 0;
    }
    if (u.protocol !== 'http:' && u.protocol !== 'https:') return 0;
    window.open(u.href, '_blank', 'noopener,noreferrer');
    return 1;
  },

  // Which device the page is on (engine/platform/platform.cpp): 0 Android, 1 another phone
  // or tablet, 2 a desktop.
  roofhop_platform_kind: function () {
    var ua = navigator.userAgent || '';
    if (/Android/i.test(ua)) return 0;
    if (/iPhone|iPad|iPod/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1))
      return 1;
    return 2;
  },

  // The page's side of the browser front end (app/browser_mode_web.cpp); page.js defines
  // window.roofhopPage before the game starts.
  roofhop_storage_persistent: function () {
    return window.roofhopPage && roofhopPage.storage === 'persistent' ? 1 : 0;
  },
  roofhop_persist_store: function () {
    if (window.roofhopPage) roofhopPage.persistStore();
  },
  roofhop_keep_awake: function (on) {
    if (window.roofhopPage) roofhopPage.keepAwake(!!on);
  },
  roofhop_mark: function (whatPtr) {
    if (window.roofhopPage) roofhopPage.mark(UTF8ToString(whatPtr));
  },
  roofhop_closed: function (whyPtr) {
    if (window.roofhopPage) roofhopPage.closed(UTF8ToString(whyPtr));
  },

  // Progress kept out of the browser (engine/platform/file_offer_web.cpp, site_storage_web.cpp):
  // a backup as a download and back through a file picker, whether the browser may clear the
  // storage, the install prompt, and the marker kept in the browser's cache beside the store's.
  // page.js keeps the state (window.roofhopPage).
  roofhop_offer_download: function (namePtr, textPtr) {
    return window.roofhopPage && roofhopPage.offerDownload(UTF8ToString(namePtr),
                                                           UTF8ToString(textPtr)) ? 1 : 0;
  },
  roofhop_pick_file: function () {
    if (window.roofhopPage) roofhopPage.pickFile();
  },
  roofhop_take_picked_file__deps: ['$roofhopText'],
  roofhop_take_picked_file: function (maxBytes) {
    var text = window.roofhopPage ? roofhopPage.takePickedFile(maxBytes) : null;
    return text === null ? 0 : roofhopText(text);
  },
  roofhop_storage_at_risk: function () {
    return window.roofhopPage && roofhopPage.storageAtRisk() ? 1 : 0;
  },
  roofhop_keeps_marker: function () {
    return window.roofhopPage && roofhopPage.storage === 'persistent' ? 1 : 0;
  },
  roofhop_cache_marker__deps: ['$roofhopText'],
  roofhop_cache_marker: function () {
    var m = window.roofhopPage ? roofhopPage.cacheMarker : '';
    return m === null ? 0 : roofhopText(m);
  },
  roofhop_set_cache_marker: function (markerPtr) {
    if (window.roofhopPage) roofhopPage.setCacheMarker(UTF8ToString(markerPtr));
  },
  roofhop_install: function () {
    return window.roofhopPage ? roofhopPage.install() : 0;
  },
});
