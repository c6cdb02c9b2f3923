// The game's code, fetched (the page asked for it from the start) and
// compiled while the rest of the page is still on its way: inline in the
// entry's head, the first of the page's own scripts to run but the one
// that watches for files that fail to come.
(function () {
  'use strict';
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.compileStreaming !== 'function') return;
  const site = JSON.parse(document.getElementById('site-build').textContent);
  const url = (site.files && site.files['lesogoryevka.wasm']) || 'lesogoryevka.wasm';
  window.gameCode = WebAssembly.compileStreaming(fetch(url))
    .catch(() => fetch(url).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
  window.gameCode.catch(() => {});  // reported where it is used
})();
