// The 80x25 screen at the largest font that fits the window in both
// directions, at a phone's, a desktop's and a big screen's size; again after
// a resize; larger under browser zoom.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, servedSite } from './site_harness.mjs';

const touch = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
export const VIEWPORTS = [
  { width: 390, height: 844, ...touch },
  { width: 844, height: 390, ...touch },
  { width: 1280, height: 800 },
  { width: 2560, height: 1440 },
];

const served = servedSite();

// The screen's size and place, and what a quarter pixel more would need.
export function measureFit(page, scale = 1) {
  return page.evaluate((scale) => {
    const screen = document.querySelector('.xterm-screen');
    const box = document.getElementById('screen-box');
    const r = screen.getBoundingClientRect();
    const b = box.getBoundingClientRect();
    const font = window.term.options.fontSize;
    window.term.options.fontSize = font + 0.25;
    const bigger = screen.getBoundingClientRect();
    window.term.options.fontSize = font;
    const scroller = document.scrollingElement;
    return {
      font,
      screen: { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height },
      box: { left: b.left, top: b.top, right: b.right, bottom: b.bottom, width: b.width, height: b.height },
      biggerFits: bigger.width <= b.width * scale && bigger.height <= b.height * scale,
      fitsScaled: r.width <= b.width * scale && r.height <= b.height * scale,
      share: (r.width * r.height) / (window.innerWidth * window.innerHeight),
      scrolls: scroller.scrollWidth > window.innerWidth || scroller.scrollHeight > window.innerHeight,
      rows: window.term.rows,
      cols: window.term.cols,
      lens: window.screenFit.lens,
    };
  }, scale);
}

async function openAt(options) {
  const { width, height, ...rest } = options;
  const context = await served.browser.newContext({ viewport: { width, height }, ...rest });
  const page = await context.newPage();
  const game = new GamePage(page);
  await page.goto(served.url);
  await game.waitText('ЛЕСОГОРЬЕВКА', 7);
  // Measured once the renderer is chosen: the two measure their cells apart.
  await page.waitForFunction(() => window.screenFit && window.termRenderer !== 'loading' &&
    window.term.options.fontSize === window.screenFit.fontSize);
  return { context, page, game };
}

function assertFits(fit, width, height, what) {
  const s = fit.screen;
  assert.equal(fit.rows, 25);
  assert.equal(fit.cols, 80);
  // Held upright, a phone's window is too narrow for all 80 columns at a
  // readable size: the box is then a lens on the screen at 12 px.
  const upright = height > width && width < 600;
  assert.equal(fit.lens, upright, what + ': a lens exactly where held upright and narrow');
  if (upright) {
    assert.equal(fit.font, 12, what + ': the lens at the readable size');
    assert.ok(s.width > fit.box.width, what + ': the screen wider than its lens');
    assert.equal(fit.scrolls, false, what + ': no scroll area but the lens');
    return;
  }
  assert.ok(s.left >= fit.box.left - 0.5 && s.right <= fit.box.right + 0.5 && s.top >= fit.box.top - 0.5 &&
    s.bottom <= fit.box.bottom + 0.5, what + ': the screen inside its box ' + JSON.stringify(fit));
  assert.ok(s.right <= width && s.bottom <= height, what + ': inside the window');
  assert.equal(fit.biggerFits, false, what + ': a larger font would still fit ' + JSON.stringify(fit));
  assert.equal(fit.scrolls, false, what + ': no scroll area');
}

test('the screen takes the largest font that fits, with no upper limit', async () => {
  for (const v of VIEWPORTS) {
    const { context, page } = await openAt(v);
    const fit = await measureFit(page);
    assertFits(fit, v.width, v.height, v.width + 'x' + v.height);
    if (fit.lens) {
      await context.close();
      continue;
    }
    // The screen is bound by the window's room, not by a cap: along one
    // direction it fills its box to within one cell.
    const cellW = fit.screen.width / 80;
    const cellH = fit.screen.height / 25;
    assert.ok(fit.box.width - fit.screen.width < 2 * cellW || fit.box.height - fit.screen.height < 2 * cellH,
      v.width + 'x' + v.height + ': the screen fills its box along one side ' + JSON.stringify(fit));
    await context.close();
  }
});

test('a resize or a turn of the phone fits the screen again, with no stray scroll area', async () => {
  const { context, page } = await openAt({ width: 1280, height: 800 });
  const large = (await measureFit(page)).font;
  for (const [width, height] of [[600, 360], [390, 844], [844, 390], [1280, 800]]) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction(([w, h]) => window.screenFit.width === w && window.screenFit.height === h &&
      window.term.options.fontSize === window.screenFit.fontSize, [width, height], { polling: 'raf' });
    assertFits(await measureFit(page), width, height, 'resized to ' + width + 'x' + height);
  }
  assert.equal((await measureFit(page)).font, large, 'back at the first size, the first font');
  await context.close();
});

test('zooming in enlarges the screen past the window, which then scrolls', async () => {
  const { context, page } = await openAt({ width: 1280, height: 800, deviceScaleFactor: 1 });
  const atFull = (await measureFit(page)).font;
  // Zoom at 200 %: half the CSS pixels, each twice the device pixels.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 640, height: 400, deviceScaleFactor: 2, mobile: false });
  await page.waitForFunction(() => window.screenFit.zoom === 2, null, { polling: 'raf' });
  // The fit for the window in device pixels: in CSS pixels, twice the box.
  const zoomed = await measureFit(page, 2);
  assert.ok(zoomed.fitsScaled && !zoomed.biggerFits, 'fitted to twice the box ' + JSON.stringify(zoomed));
  assert.ok(zoomed.font > 0.85 * atFull, 'nearly the font of 100 %, so it shows nearly twice as large: ' +
    zoomed.font + ' against ' + atFull);
  assert.ok(zoomed.screen.width > zoomed.box.width, 'larger than its box');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('screen-box')).overflow), 'auto');
  // Back to 100 %: the fit again.
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
  await page.waitForFunction(() => window.screenFit.zoom === 1 && window.screenFit.width === 1280, null, { polling: 'raf' });
  await page.waitForFunction(() => window.term.options.fontSize === window.screenFit.fontSize, null, { polling: 'raf' });
  assertFits(await measureFit(page), 1280, 800, 'zoomed back');
  await context.close();
});

// Every text a player must read, on the screen and around it, at 12 CSS px
// or more: the font of each visible text and, on the screen, the advance of
// its rendered glyphs (a monospace cell is 0.6 of its font wide).
function measureTexts(page) {
  return page.evaluate(() => {
    const small = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent.trim();
      const el = node.parentElement;
      if (!text || el.closest('.offscreen, .xterm-accessibility, [hidden], .xterm-helper-textarea, noscript')) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      const r = range.getBoundingClientRect();
      if (r.width === 0 || getComputedStyle(el).visibility === 'hidden') continue;
      const font = parseFloat(getComputedStyle(el).fontSize);
      const inScreen = Boolean(el.closest('.xterm-rows'));
      const advance = inScreen ? r.width / node.textContent.length : null;
      if (font < 12 || (inScreen && advance < 0.6 * 12 - 0.05)) small.push({ text: text.slice(0, 30), font, advance });
    }
    return small;
  });
}

const PATH_TO_GOVERNOR = ['w', 'd', 'd', 'd', ...Array(4).fill('s'), ...Array(51).fill('d'), ...Array(4).fill('w'),
  ...Array(5).fill('a')];

test('held upright, every text of the title, the village and the duel is 12 px or more, by the pad alone', async () => {
  for (const [width, height] of [[390, 844], [360, 640]]) {
    const { context, page, game } = await openAt({ width, height, ...touch });
    const where = width + 'x' + height;
    const tap = async (send) => {
      await page.tap('#pad [data-send="' + send + '"]');
      await game.waitFor(() => window.gameRuns.reading && window.gameRuns.pendingInput() === 0, null, 'the game to take ' + send);
    };
    const readable = async (what) => {
      await page.waitForFunction(() => window.term.options.fontSize === window.screenFit.fontSize);
      assert.deepEqual(await measureTexts(page), [], where + ', ' + what);
    };
    await readable('title');
    await tap('');
    await page.fill('#line-field', 'Ира');
    await page.tap('#line-form button[type="submit"]');
    await game.waitText('[n]начать игру', 6);
    await readable('menu');
    await tap('n');
    for (const step of ['w', 'd', 'd', 'd', 's']) await tap(step);
    await readable('village');
    // The status row stands in view, pinned below the lens.
    await game.waitFor(() => /Здоровье 10 %\s+Сделано ходов 5/.test(document.getElementById('pinned').textContent), null,
      'the status row pinned below the lens');
    const lens = await page.evaluate(() => {
      const b = document.getElementById('screen-box').getBoundingClientRect();
      const p = [...document.querySelectorAll('.xterm-rows > div')][4].getBoundingClientRect();
      return { box: [b.left, b.right], rowTop: p.top, boxTop: b.top, boxBottom: b.bottom };
    });
    assert.ok(lens.rowTop >= lens.boxTop && lens.rowTop < lens.boxBottom, where + ': the player\'s row in the lens');
    await tap('?');
    await readable('help');
    await tap('');
    for (const step of PATH_TO_GOVERNOR.slice(5)) await tap(step);
    await game.waitText('Голова - g', 1);
    await readable('duel');
    await context.close();
  }
});
