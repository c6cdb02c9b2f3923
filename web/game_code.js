// The game's code, fetched (the page asked for it from the start) and
// compiled while the terminal's script is still being read: the first of the
// page's scripts to run.
(function () {
  'use strict';
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.compileStreaming !== 'function') return;
  const site = JSON.parse(document.getElementById('site-build').textContent);
  const url = (site.files && site.files['lesogoryevka.wasm']) || 'lesogoryevka.wasm';
  window.gameCode = WebAssembly.compileStreaming(fetch(url))
    .catch(() => fetch(url).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
  window.gameCode.catch(() => {});  // reported where it is used
})();
