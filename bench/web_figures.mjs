// Figures of the web build, not a test: the size of the game's code as it
// travels, the time from page load to the title, and the main-thread time
// of one step in the village.
//
//     tools/web.sh build && node bench/web_figures.mjs [loads] [steps] [--page]
//
// --page prints only the page's figures: the screen's fit per window size,
// the bytes over the wire, and the load against a blank page.
// LESO_SERVER=nginx serves the site by Debian's nginx (docs/web-hosting.md)
// instead of tools/web_serve.py.
//
// Size: gzip -9 of the module (wasm and its JS), of the entry (which holds
// the page's style sheets, its first frame and its small scripts) and of the
// page's other scripts; the terminal emulator is left out. Load: from navigation start
// to the title on the screen, in a fresh browser context each time (nothing
// cached), median and worst: the first paint, which shows the page's first
// frame (the title as the build drew it), and, as well, the moment the
// terminal has parsed the title's name row and the moment it takes the
// frame's place. Step: the
// main thread's busy time per step (Chromium's TaskDuration metric over a
// walk, divided by its steps), which covers the game, the terminal's
// parsing and the page's drawing; and, measured in the page, the game's own
// part, from the Enter key reaching it to its next wait for a key. The
// step is measured with each of the terminal's renderers, in a Chromium
// that composites in software (as the tests run it) and in one that
// composites in its GPU process (as a browser on a GPU does).

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import os from 'node:os';

import { builtName, GamePage, launch, root, serve } from '../tests/web/site_harness.mjs';

const site = path.join(root, 'build-web', 'site');
const numbers = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const pageOnly = process.argv.includes('--page');
const loads = Number(numbers[0] || 10);
// The player starves after 150 moves: the walk stays well short of that.
const steps = Math.min(Number(numbers[1] || 100), 130);

// Files by their plain names; the site has them under hashed ones.
const built = (file) => builtName(site, file) || file;
function gzipped(file) {
  return zlib.gzipSync(fs.readFileSync(path.join(site, built(file))), { level: 9 }).length;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KB';

const sizes = {};
for (const file of ['lesogoryevka.wasm', 'lesogoryevka.js', 'index.html', 'page.js',
  'tone_worklet.js']) {
  sizes[file] = gzipped(file);
}
const total = Object.values(sizes).reduce((a, b) => a + b, 0);
console.log('size, gzip -9, without xterm.js:');
for (const [file, bytes] of Object.entries(sizes)) {
  console.log('  ' + file.padEnd(20) + kb(bytes) + '  (' + fs.statSync(path.join(site, built(file))).size + ' bytes raw)');
}
console.log('  total'.padEnd(22) + kb(total) + '  (aim: under 250 KB)');
console.log('  addon-webgl.js      ' + kb(gzipped('addon-webgl.js')) + '  (the terminal\'s WebGL renderer, fetched only to draw by WebGL)');

// A walk back and forth in the open field, every step a whole turn.
async function stepFigures(browser, url, what) {
  const game = await GamePage.open(browser, url);
  await game.page.waitForFunction(() => window.termRenderer !== 'loading', null, { timeout: 60000 });
  await game.waitText('ЛЕСОГОРЬЕВКА', 7);
  await game.line('');
  await game.waitText('Введите ваше имя', 6);
  await game.line('Тест');
  await game.waitText('[n]начать игру', 6);
  await game.line('n');
  await game.waitText('Сделано ходов', 23);
  // Each step waits for the game to wait for a key again, and a little
  // more for the terminal's parsing and drawing, with no polling on the page.
  await game.page.evaluate(() => {
    window.turnTimes = [];
    let reading = window.gameRuns.reading;
    Object.defineProperty(window.gameRuns, 'reading', {
      get: () => reading,
      set(value) {
        reading = value;
        if (value && window.afterTurn) window.afterTurn();
      },
    });
  });
  let moves = 0;
  // The keys go in through the terminal's input, as typed keys do, from
  // within the page, so that the wait is set before the turn runs.
  const step = async (key) => {
    moves += 1;
    await game.page.evaluate((k) => new Promise((resolve) => {
      window.term.input(k, true);
      window.afterTurn = () => {
        window.afterTurn = null;
        window.turnTimes.push(window.gameRuns.lastRunMs);
        setTimeout(resolve, 20);  // the terminal parses and draws meanwhile
      };
      window.term.input('\r', true);
    }), key);
  };
  for (const key of ['w', 'd', 'd', 'd', 's', 's', 's', 's']) await step(key);
  await game.page.evaluate(() => { window.turnTimes = []; });
  const session = await game.page.context().newCDPSession(game.page);
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  // The page's busy time over as many idle waits of the same length (the
  // cursor's blinking, the figures' own requests), taken off the steps' time.
  const before = await busy();
  for (let i = 0; i < steps; ++i) await step(i % 2 === 0 ? 'd' : 'a');
  const after = await busy();
  const idleBefore = await busy();
  for (let i = 0; i < steps; ++i) {
    await game.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 20)));
  }
  const idleAfter = await busy();
  const gameMs = await game.page.evaluate(() => window.turnTimes);
  await game.waitText('Сделано ходов ' + moves + ' ', 23);
  const perStep = ((after - before) * 1000) / steps;
  const idlePerStep = ((idleAfter - idleBefore) * 1000) / steps;
  const renderer = await game.page.evaluate(() => window.termRenderer);
  await game.page.close();
  console.log('step turn, ' + what + ', drawn by the ' + renderer + ' renderer, ' + steps + ' steps: main-thread busy ' +
    (perStep - idlePerStep).toFixed(2) + ' ms per step (game, terminal and drawing; ' + perStep.toFixed(2) +
    ' ms less ' + idlePerStep.toFixed(2) + ' ms of the idle page; aim: under 2 ms)');
  console.log('  of which the game itself: median ' + median(gameMs).toFixed(2) + ' ms, worst ' +
    Math.max(...gameMs).toFixed(2) + ' ms');
}

// The screen's font and its share of the window, per window size.
const kViewports = [
  ['phone, portrait', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 }],
  ['phone, landscape', { viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 }],
  ['tablet, portrait', { viewport: { width: 712, height: 1138 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2.25 }],
  ['tablet, landscape', { viewport: { width: 1138, height: 712 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2.25 }],
  ['desktop', { viewport: { width: 1280, height: 800 } }],
  ['big screen', { viewport: { width: 2560, height: 1440 } }],
];
async function fitFigures(browser, url) {
  console.log('the screen in the window (font in CSS px; share: the 80x25 screen\'s area of the window\'s):');
  for (const [what, options] of kViewports) {
    const context = await browser.newContext(options);
    const game = new GamePage(await context.newPage());
    await game.page.goto(url);
    await game.waitText('ЛЕСОГОРЬЕВКА', 7);
    const f = await game.page.evaluate(() => {
      const r = document.querySelector('.xterm-screen').getBoundingClientRect();
      return { font: window.term.options.fontSize, w: r.width, h: r.height, share: (r.width * r.height) /
        (window.innerWidth * window.innerHeight), pad: !document.getElementById('pad').hidden, lens: window.screenFit.lens };
    });
    const { width, height } = options.viewport;
    console.log('  ' + (what + ' ' + width + 'x' + height).padEnd(28) + 'font ' + String(f.font).padEnd(6) + ' screen ' +
      Math.round(f.w) + 'x' + Math.round(f.h) + ', ' + (100 * f.share).toFixed(0) + ' % of the window' +
      (f.pad ? ', with the pad' : '') + (f.lens ? ', shown through the lens' : ''));
    await context.close();
  }
}

// Run in the page before its scripts: the moment the terminal has parsed
// the title's name row, as window.titleAt, told to window.titleDrawn too
// where the page has one.
function markTitleParsed() {
  let term = null;
  Object.defineProperty(window, 'term', {
    configurable: true,
    get: () => term,
    set(value) {
      term = value;
      value.onWriteParsed(() => {
        const line = value.buffer.active.getLine(6);
        if (!window.titleAt && line && line.translateToString().includes('ЛЕСОГОРЬЕВКА')) {
          window.titleAt = performance.now();
          if (window.titleDrawn) window.titleDrawn();
        }
      });
    },
  });
}

// Bytes that reach the page (its own requests; the worker's offline copy is
// served from the HTTP cache) up to the title drawn, and after it until the
// offline copy is ready (the WebGL renderer's script, fetched to measure it,
// among them), with the encodings the browser accepts: brotli and gzip as a
// browser offers them, or gzip alone.
async function wireFigures(browser, url) {
  for (const [what, accept] of [['brotli', null], ['gzip', 'gzip']]) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    if (accept) await cdp.send('Network.setExtraHTTPHeaders', { headers: { 'Accept-Encoding': accept } });
    let titled = false;
    await page.exposeFunction('titleDrawn', () => { titled = true; });
    await page.addInitScript(markTitleParsed);
    const before = new Map();
    const after = new Map();
    const encodings = new Map();
    cdp.on('Network.responseReceived', (e) => {
      const headers = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
      encodings.set(e.requestId, headers['content-encoding'] || 'none');
    });
    cdp.on('Network.loadingFinished', (e) => (titled ? after : before).set(e.requestId, e.encodedDataLength));
    const game = new GamePage(page);
    await page.goto(url);
    await game.waitText('ЛЕСОГОРЬЕВКА', 7);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(() => window.termRenderer !== 'loading');
    // What the first paint waited for (the entry and what blocks rendering),
    // and what had come by then anyway.
    const firstPaint = await page.evaluate(() => {
      const paint = performance.getEntriesByName('first-contentful-paint')[0].startTime;
      const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
      const needed = entries.filter((e) => e.entryType === 'navigation' || e.renderBlockingStatus === 'blocking');
      const came = entries.filter((e) => e.responseEnd <= paint);
      const sum = (list) => list.reduce((a, e) => a + e.transferSize, 0);
      return { needed: sum(needed), neededCount: needed.length, came: sum(came), cameCount: came.length };
    });
    const sum = (m) => [...m.values()].reduce((a, b) => a + b, 0);
    const total = sum(before);
    const used = [...new Set(encodings.values())].sort().join(', ');
    console.log('over the wire for the first paint (the first frame), ' + what + ': ' + kb(firstPaint.needed) + ' in ' +
      firstPaint.neededCount + ' responses it waits for (' + kb(firstPaint.came) + ' in ' + firstPaint.cameCount +
      ' had come by then)');
    console.log('over the wire to the title in the terminal, ' + what + ': ' + kb(total) + ' (' + total + ' bytes in ' +
      before.size + ' responses, headers included; encodings ' + used + '); after it ' + kb(sum(after)) + ' in ' + after.size);
    await context.close();
  }
}

// From navigation to the title on the screen, against a blank page from
// the same server, each in a fresh context (nothing cached), median of the
// loads. The blank page's time is when its script has run (as it always
// was) and its first paint; the title's, its first paint (the first frame,
// checked to stand there fitted), when the terminal holds it, and when the
// terminal has taken the frame's place.
const firstPaintAt = () => performance.getEntriesByName('first-contentful-paint')[0].startTime;
async function loadRatio(browser, blankUrl, url) {
  const blank = [];
  const blankPaint = [];
  const title = { ready: [], paint: [], parsed: [], shown: [] };
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(blankUrl);
    await page.waitForFunction(() => window.shownAt && performance.getEntriesByName('first-contentful-paint').length,
      null, { timeout: 60000 });
    blank.push(await page.evaluate(() => window.shownAt));
    blankPaint.push(await page.evaluate(firstPaintAt));
    await context.close();
    const t = await titleTime(browser, url);
    for (const k of Object.keys(title)) title[k].push(t[k]);
  }
  const b = median(blank);
  const bp = median(blankPaint);
  const t = median(title.paint);
  console.log('navigation to the title on the screen (first paint, the first frame): median ' + t.toFixed(0) +
    ' ms, worst ' + Math.max(...title.paint).toFixed(0) + ' ms; blank page ' + b.toFixed(0) + ' ms (its script), ' +
    bp.toFixed(0) + ' ms (its first paint): ' + (t / b).toFixed(1) + 'x, ' + (t / bp).toFixed(1) +
    'x a blank page (' + loads + ' fresh loads each)');
  console.log('  the first frame ready to be painted (its script done, as the blank page\'s script): median ' +
    median(title.ready).toFixed(0) + ' ms: ' + (median(title.ready) / b).toFixed(1) + 'x');
  console.log('  the title in the terminal: parsed at median ' + median(title.parsed).toFixed(0) + ' ms (' +
    (median(title.parsed) / b).toFixed(1) + 'x), the terminal in the frame\'s place at ' +
    median(title.shown).toFixed(0) + ' ms (' + (median(title.shown) / b).toFixed(1) + 'x)');
}

async function titleTime(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript(markTitleParsed);
  await page.goto(url);
  await page.waitForFunction(() => window.titleAt && window.terminalShownAt, null, { timeout: 60000 });
  const at = await page.evaluate(() => ({
    framed: Boolean(window.pageStart && window.pageStart.frame.font() > 0),
    ready: performance.getEntriesByName('first-frame')[0].startTime,
    paint: performance.getEntriesByName('first-contentful-paint')[0].startTime,
    parsed: window.titleAt,
    shown: window.terminalShownAt,
  }));
  await context.close();
  // Without the first frame the title is on the screen only with the terminal.
  return at.framed ? at : { ...at, paint: at.shown, ready: at.parsed };
}

// The site and a blank page beside it, from one server.
const served = fs.mkdtempSync(path.join(os.tmpdir(), 'leso-figures-'));
for (const name of fs.readdirSync(site)) fs.symlinkSync(path.join(site, name), path.join(served, name));
fs.writeFileSync(path.join(served, 'blank.html'), '<!doctype html><html lang="ru"><head><meta charset="utf-8">' +
  '<title>пусто</title></head><body><p>пусто</p><script>window.shownAt = performance.now();</script></body></html>\n');
const server = await serve(served);
const browser = await launch();
try {
  await fitFigures(browser, server.url);
  await wireFigures(browser, server.url);
  await loadRatio(browser, server.url + 'blank.html', server.url);
  if (!pageOnly) {
    await stepFigures(browser, server.url, 'software compositing, as the page chooses');
    await stepFigures(browser, server.url + '?renderer=webgl', 'software compositing, WebGL asked for');
    // Page load to the title drawn.
    const times = [];
    for (let i = 0; i < loads; ++i) times.push((await titleTime(browser, server.url)).paint);
    console.log('page load to the title drawn, ' + loads + ' fresh loads: median ' + median(times).toFixed(0) +
      ' ms, worst ' + Math.max(...times).toFixed(0) + ' ms  (aim: under 1000 ms)');

    // Where the browser composites on a GPU (here SwiftShader's, in Chromium's
    // GPU process), the two renderers side by side.
    const gpuBrowser = await launch({ gpu: true });
    try {
      await stepFigures(gpuBrowser, server.url + '?renderer=dom', 'GPU compositing, DOM asked for');
      await stepFigures(gpuBrowser, server.url + '?renderer=webgl', 'GPU compositing, WebGL asked for');
    } finally {
      await gpuBrowser.close();
    }
  }
} finally {
  await browser.close();
  server.stop();
  fs.rmSync(served, { recursive: true, force: true });
}
