// Figures of the web build, not a test: the size of the game's code as it
// travels, the time from page load to the title, and the main-thread time
// of one step in the village.
//
//     tools/web.sh build && node bench/web_figures.mjs [loads] [steps]
//
// Size: gzip -9 of the module (wasm and its JS) and of the page's own
// scripts; the terminal emulator is left out. Load: from navigation start
// to the moment the terminal has parsed the title's name row, in a fresh
// browser context each time (nothing cached), median and worst. Step: the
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

import { GamePage, launch, root, serve } from '../tests/web/site_harness.mjs';

const site = path.join(root, 'build-web', 'site');
const loads = Number(process.argv[2] || 10);
// The player starves after 150 moves: the walk stays well short of that.
const steps = Math.min(Number(process.argv[3] || 100), 130);

function gzipped(file) {
  return zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KB';

const sizes = {};
for (const file of ['lesogoryevka.wasm', 'lesogoryevka.js', 'page.js', 'tone_worklet.js']) sizes[file] = gzipped(file);
const total = Object.values(sizes).reduce((a, b) => a + b, 0);
console.log('size, gzip -9, without xterm.js:');
for (const [file, bytes] of Object.entries(sizes)) {
  console.log('  ' + file.padEnd(20) + kb(bytes) + '  (' + fs.statSync(path.join(site, file)).size + ' bytes raw)');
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

const server = await serve(site);
const browser = await launch();
try {
  await stepFigures(browser, server.url, 'software compositing, as the page chooses');
  await stepFigures(browser, server.url + '?renderer=webgl', 'software compositing, WebGL asked for');
  // Page load to the title drawn.
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(() => {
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
            }
          });
        },
      });
    });
    await page.goto(server.url);
    await page.waitForFunction(() => window.titleAt, null, { timeout: 60000 });
    times.push(await page.evaluate(() => window.titleAt));
    await context.close();
  }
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
} finally {
  await browser.close();
  server.stop();
}
