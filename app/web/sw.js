// The page's service worker: it keeps this version's files, so the game
// starts and plays with no network once it has been opened, and it makes way
// for the next version. scripts/web-page.py fills in the version and the
// files when it puts the page together (the file names carry their content's
// hash, so two versions never mix).
//   The page itself comes from the network when it answers in time (a new
// version starts at once), otherwise from the kept copy; everything else
// from the kept copy. A new version's worker keeps its own files, then takes
// over and deletes the files of every other version.
'use strict';
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = 'cranetruck-' + VERSION;
const PAGE = 'index.html';
const NETWORK_WAIT = 4000;  // ms the page may take to come from the network

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map(async (file) => {
      // Content-named files are the same wherever they come from: the copy
      // the page just downloaded serves (nothing is downloaded twice). The
      // others are checked with the server.
      const named = /\.[0-9a-f]{10}\./.test(file);
      const response = await fetch(new Request(file, { cache: named ? 'force-cache' : 'no-cache' }));
      if (!response.ok) throw new Error(file + ': ' + response.status);
      await cache.put(file, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('cranetruck-') && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

async function fromNetworkOrKept(request) {
  try {
    const response = await Promise.race([
      fetch(request),
      new Promise((resolve, reject) => setTimeout(() => reject(new Error('no answer')), NETWORK_WAIT)),
    ]);
    if (response.ok) return response;
  } catch (e) {
    // offline, or too slow: the kept page
  }
  const kept = await caches.match(PAGE, { cacheName: CACHE });
  return kept || Response.error();
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fromNetworkOrKept(request));
    return;
  }
  event.respondWith(caches.match(request, { ignoreSearch: true }).then((kept) => kept || fetch(request)));
});
