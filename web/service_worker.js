// Keeps the page's files so that the game starts and plays with no network.
// web/offline.py fills in this build's version and its files; every address
// the page asks for but tumbla.html carries ?v=VERSION.
//
// - Installing keeps every file of this build in the cache "tumbla-VERSION",
//   all or none; the worker then takes over at once and drops older caches.
// - The page itself comes from the network when it answers (so a new build
//   is seen on the next visit) and from the cache when it does not.
// - Everything else comes from the cache when it is there: a page of one
//   version asks only for files of that version, so it never gets a mix.
//
// The stored scores and settings are in IndexedDB, which none of this touches.
'use strict';

const version = '@VERSION@';
const files = @FILES@;
const cacheName = 'tumbla-' + version;
const prefix = 'tumbla-';
// How long the page waits for the network before it takes the kept copy.
const networkWait = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(cacheName)
      .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith(prefix) && name !== cacheName)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

function keptPage() {
  return caches.open(cacheName).then((cache) => cache.match('tumbla.html'));
}

function pageFromNetwork(request) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no answer')), networkWait);
    fetch(request).then((response) => {
      clearTimeout(timer);
      resolve(response);
    }, (error) => {
      clearTimeout(timer);
      reject(error);
    });
  });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    event.respondWith(pageFromNetwork(request)
      .then((response) => (response.ok ? response : keptPage().then((kept) => kept || response)))
      .catch((error) => keptPage().then((kept) => {
        if (kept) return kept;
        throw error;
      })));
    return;
  }
  event.respondWith(caches.match(request).then((kept) => kept || fetch(request)));
});
