// The page's service worker: keeps one build's page, script, module, manifest and icons, so that the game
// starts without a network, and lets a new build's page take over at the next visit.
'use strict';

// Made by the build (cmake/web-page.cmake): its version, and each file with its SHA-256.
var BUILD = '@VEKMORA_BUILD@';
var FILES = [
@VEKMORA_PAGE_FILES@];
var CACHE = 'vekmora-' + BUILD;
// A page asked for while the server does not answer this soon comes from the cache, when there is one.
var PAGE_WAIT_MS = 4000;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function(byte) { return byte.toString(16).padStart(2, '0'); }).join('');
}

// Every file fetched afresh and checked against this build's digest before any is kept: a server that took
// a newer build meanwhile fails the install, and the worker before this one stays until the next visit.
self.addEventListener('install', function(event) {
  event.waitUntil(Promise.all(FILES.map(function(entry) {
    return fetch(entry[0], {cache: 'reload'}).then(function(response) {
      if (!response.ok)
        throw new Error(entry[0] + ': status ' + response.status);
      return response.clone().arrayBuffer().then(function(body) {
        return crypto.subtle.digest('SHA-256', body);
      }).then(function(digest) {
        if (hex(digest) !== entry[1])
          throw new Error(entry[0] + ' is not the file of build ' + BUILD);
        return [entry[0], response];
      });
    });
  })).then(function(responses) {
    return caches.open(CACHE).then(function(cache) {
      return Promise.all(responses.map(function(pair) { return cache.put(pair[0], pair[1]); }));
    });
  }).then(function() {
    return self.skipWaiting();
  }));
});

// The builds before this one go.
self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('vekmora-') === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() {
    return self.clients.claim();
  }));
});

// The page from the server when it answers, so that a new build runs as soon as it is served; this build's
// page otherwise. Every other file is asked for under its build's version: this build's come from the
// cache, another build's from the server.
self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
    return;
  if (request.mode === 'navigate') {
    event.respondWith(caches.open(CACHE).then(function(cache) {
      return cache.match('./').then(function(kept) {
        // Asked again of the server, whatever a cache in between holds.
        var fresh = fetch(request.url, {cache: 'no-cache', credentials: 'same-origin'});
        if (!kept)
          return fresh;
        var late = new Promise(function(resolve) { setTimeout(resolve, PAGE_WAIT_MS, kept); });
        return Promise.race([fresh.catch(function() { return kept; }), late]);
      });
    }));
    return;
  }
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request).then(function(kept) { return kept || fetch(request); });
  }));
});
