// The game offline: this worker keeps one build's files in a cache named
// after the build and answers from it. The build fills in its id and file
// list. Every file but the entry has its content's hash in its name, so a
// page of one build can only ever load that build's files.
'use strict';

const kBuild = '__BUILD__';
const kFiles = ['__FILES__'];
const kCache = 'leso-' + kBuild;

// The browser checks the address it registered for news, and after a
// redeploy that address answers with the next build's worker: a worker
// fetched under another build's name refuses to install, or it would serve
// its build's files under the old build's name and shadow the worker the
// new page registers.
const kNamed = new URL(self.location.href).searchParams.get('build') === kBuild;

self.addEventListener('install', (event) => {
  if (!kNamed) {
    event.waitUntil(Promise.reject(new Error('this worker is build ' + kBuild + ', not the one its address names')));
    return;
  }
  // The entry and the manifest past the browser's HTTP cache, so the cache
  // holds what the server has now; the hashed files never change, so the
  // copies the page has just loaded serve, and nothing travels twice.
  const fixed = (f) => f === './' || f === 'manifest.webmanifest';
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles.map((f) => new Request(f, {
    cache: fixed(f) ? 'reload' : 'default',
  })))));
});

// A page of this very build asks this worker to take over at once; a page
// of another build (the server may have a newer one than the page) cannot.
self.addEventListener('message', (event) => {
  if (event.data && event.data.takeOver === kBuild) self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  // The old build's files go; the pages open now are served by this worker.
  event.waitUntil(
    caches.keys().then((keys) => Promise.all(keys.filter((k) => k.startsWith('leso-') && k !== kCache)
      .map((k) => caches.delete(k)))).then(() => self.clients.claim()),
  );
});

// A file from this build's cache, if it is still there: looking into a cache
// that a newer worker has deleted must not make it anew.
function fromCache(request) {
  return caches.has(kCache).then((has) => (has ? caches.open(kCache).then((cache) => cache.match(request, {
    ignoreSearch: true,
  })) : undefined));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The entry from the network when it answers, so a new build is seen at
    // once; offline, this worker's own entry, which names only its files.
    event.respondWith(fetch(request).catch(() => fromCache('./').then((hit) => hit || Response.error())));
    return;
  }
  // Hashed files never change: the cache first, the network for the rest
  // (a newer build's files while this worker still serves an old page).
  event.respondWith(fromCache(request).then((hit) => hit || fetch(request)));
});
