// The first frame: the title the build drew into index.html, shown at the
// first paint and swapped for the terminal once the terminal has drawn the
// title itself. The page is held on the frame by holding back the
// terminal's script; then both are read and compared: the cells, where they
// stand, and the pixels. Keys, taps and lines of a player quicker than the
// page reach the game in their order.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, kLimitMs, servedSite } from './site_harness.mjs';

const served = servedSite();

// The page with the terminal's script held back until release().
async function heldPage(options, query = '') {
  const context = await served.browser.newContext(options);
  const page = await context.newPage();
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route(/\/xterm\.[0-9a-f]+\.js$/, async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(served.url + query, { waitUntil: 'commit' });
  await page.waitForFunction(() => document.querySelector('#first-frame.fitted'), null, { timeout: kLimitMs });
  // (A screenshot through the protocol: Playwright's own waits for the
  // document's fonts, which wait for the held script.)
  const cdp = await context.newCDPSession(page);
  const shot = async () => (await cdp.send('Page.captureScreenshot', { format: 'png' })).data;
  return { context, page, shot, release: () => release() };
}

// What the screen shows, cell by cell (a blank's colour shows nothing), its
// rectangle, the box's scroll and the cursor's cell, from the frame or from
// the terminal.
const readFrame = () => {
  const frame = document.getElementById('first-frame');
  const cells = [...frame.children].map((row) => {
    const out = [];
    for (const node of row.childNodes) {
      const color = getComputedStyle(node.nodeType === 1 ? node : row).color;
      for (const ch of node.textContent) out.push(ch === ' ' ? ' ' : ch + ' ' + color);
    }
    while (out.length < 80) out.push(' ');
    return out;
  });
  const r = frame.getBoundingClientRect();
  const box = document.getElementById('screen-box');
  return { cells, rect: [r.x, r.y, r.width, r.height], scroll: [box.scrollLeft, box.scrollTop],
    cursor: window.pageStart.frame.cursor(), font: window.pageStart.frame.font() };
};
const readTerminal = () => {
  const buffer = window.term.buffer.active;
  const cells = [];
  for (let r = 0; r < 25; ++r) {
    const row = [];
    for (let c = 0; c < 80; ++c) {
      const cell = buffer.getLine(r).getCell(c);
      const ch = cell.getChars() || ' ';
      const [red, green, blue] = [16, 8, 0].map((s) => (cell.getFgColor() >> s) & 255);
      row.push(ch === ' ' ? ' ' : ch + ' ' + (cell.isFgRGB() ? 'rgb(' + red + ', ' + green + ', ' + blue + ')' : 'default'));
    }
    cells.push(row);
  }
  const r = document.querySelector('.xterm-screen').getBoundingClientRect();
  const box = document.getElementById('screen-box');
  return { cells, rect: [r.x, r.y, r.width, r.height], scroll: [box.scrollLeft, box.scrollTop],
    cursor: [buffer.cursorX, buffer.cursorY], font: window.term.options.fontSize };
};

// The pixels of the screen's box that differ between two screenshots, the
// cursor's cell left out (it blinks on a clock of its own in each).
async function differingPixels(page, a, b, cursorRect) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen-box').getBoundingClientRect();
    return [r.x, r.y, r.width, r.height];
  });
  return page.evaluate(async ([first, second, skip, area]) => {
    const load = async (data) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [x, y] = [await load(first), await load(second)];
    const scale = x.width / window.innerWidth;
    let differing = 0;
    for (let py = 0; py < x.height; ++py) {
      for (let px = 0; px < x.width; ++px) {
        const cx = px / scale;
        const cy = py / scale;
        if (cx < area[0] || cx >= area[0] + area[2] || cy < area[1] || cy >= area[1] + area[3]) continue;
        if (cx >= skip[0] - 1 && cx <= skip[0] + skip[2] + 1 && cy >= skip[1] - 1 && cy <= skip[1] + skip[3] + 1) continue;
        const i = (py * x.width + px) * 4;
        if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2]) differing += 1;
      }
    }
    return differing;
  }, [a, b, cursorRect, box]);
}

const kWindows = [
  ['desktop 1280x800', { viewport: { width: 1280, height: 800 } }],
  ['phone upright 390x844', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 }],
  ['phone on its side 750x340', { viewport: { width: 750, height: 340 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 }],
  ['phone on its side 568x320', { viewport: { width: 568, height: 320 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }],
];

test('the first frame is the title the game draws, where and as the terminal draws it', async () => {
  for (const [what, options] of kWindows) {
    const held = await heldPage(options);
    try {
      const frame = await held.page.evaluate(readFrame);
      const frameShot = await held.shot();
      const cursorRect = await held.page.evaluate(() => {
        const r = document.querySelector('#first-frame .cursor').getBoundingClientRect();
        return [r.x, r.y, r.width, r.height];
      });
      held.release();
      await held.page.waitForFunction(() => window.terminalShownAt && window.gameRuns.reading, null, { timeout: kLimitMs });
      // The terminal's own frame is out once its rows are painted.
      await held.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const live = await held.page.evaluate(readTerminal);
      assert.equal(await held.page.evaluate(() => document.getElementById('first-frame')), null, what + ': the frame has gone');
      for (let r = 0; r < 25; ++r) assert.deepEqual(frame.cells[r], live.cells[r], what + ': row ' + (r + 1));
      assert.deepEqual(frame.cursor, live.cursor, what + ': the cursor');
      assert.equal(frame.font, live.font, what + ': the font');
      assert.deepEqual(frame.rect, live.rect, what + ': where the screen stands');
      assert.deepEqual(frame.scroll, live.scroll, what + ': the lens\'s view');
      const liveShot = await held.shot();
      if (process.env.FIRST_FRAME_SHOTS) {
        const fs = await import('node:fs');
        const name = what.replace(/[^a-z0-9]+/gi, '-');
        fs.writeFileSync(process.env.FIRST_FRAME_SHOTS + '/' + name + '-first-frame.png', Buffer.from(frameShot, 'base64'));
        fs.writeFileSync(process.env.FIRST_FRAME_SHOTS + '/' + name + '-live-title.png', Buffer.from(liveShot, 'base64'));
      }
      assert.equal(await differingPixels(held.page, frameShot, liveShot, cursorRect), 0, what + ': pixels that moved');
    } finally {
      await held.context.close();
    }
  }
});

test('keys, taps and lines before the game is up reach it in their order', async () => {
  const held = await heldPage({ viewport: { width: 1000, height: 700 } }, '?pad=1');
  try {
    await held.page.keyboard.press('Enter');  // past the title
    await held.page.fill('#line-field', 'Вася');
    await held.page.press('#line-field', 'Enter');  // the name, from the line field
    await held.page.click('#pad [data-send="h"]');  // the story, from the pad
    assert.equal(await held.page.evaluate(() => window.gameRuns), undefined, 'all of it before the game was up');
    held.release();
    await held.page.waitForFunction(() => window.gameRuns && window.gameRuns.started > 0, null, { timeout: kLimitMs });
    const game = new GamePage(held.page);
    await game.waitText('был назван именем Вася', 5);
    assert.deepEqual(game.errors, []);
  } finally {
    await held.context.close();
  }
});
