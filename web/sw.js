// The service worker: after one visit the game starts with no network. Each build has its
// own cache (its name holds a hash of the build's files); a new build is fetched in the
// background when the browser sees a changed worker, and taken at the next launch; the old
// build's cache is then removed.
'use strict';
var VERSION = '@VERSION@';
var CACHE = 'roofhop-' + VERSION;
var FILES = @FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // The page has put the large files it fetched into this cache already; the rest comes
    // from the network, past the HTTP cache (a stale copy would mix two builds).
    return Promise.all(FILES.map(function (url) {
      return cache.match(url).then(function (hit) {
        if (hit) return;
        return fetch(new Request(url, {cache: 'reload'})).then(function (response) {
          if (!response.ok) throw new Error(url + ': status ' + response.status);
          return cache.put(url, response);
        });
      });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('roofhop-') === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var scope = new URL(self.registration.scope);
  var path = url.pathname.indexOf(scope.pathname) === 0 ? url.pathname.slice(scope.pathname.length) : null;
  if (path === null) return;
  if (path === '' || request.mode === 'navigate') path = 'index.html';
  if (FILES.indexOf(path) < 0) return;  // not part of the build: the network as usual
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(path).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
