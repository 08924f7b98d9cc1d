// Keeps the game playable offline once it has loaded: the page's files are kept in a cache when
// the worker installs, every later fetch of them goes to the network first, so an update is
// always taken, and refreshes the cache; the cache answers when the network does not. Requests
// to the game's server (POST) are never touched.
var CACHE = 'vexilon-page';
var FILES = ['./', 'index.html', 'vexilon.js', 'vexilon.wasm', 'vexilon.data', 'manifest.webmanifest',
             'icon.svg'];

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(CACHE).then(function(cache) { return cache.addAll(FILES); })
                .then(function() { return self.skipWaiting(); }));
});
self.addEventListener('activate', function(e) { e.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', function(e) {
  var request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(fetch(request).then(function(response) {
    if (response.ok) {
      var copy = response.clone();
      e.waitUntil(caches.open(CACHE).then(function(cache) { return cache.put(request, copy); }));
    }
    return response;
  }, function() {
    return caches.open(CACHE).then(function(cache) {
      return cache.match(request, {ignoreSearch: true});
    }).then(function(cached) { return cached || Response.error(); });
  }));
});
