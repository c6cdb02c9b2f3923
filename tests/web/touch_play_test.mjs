// A phone in portrait and in landscape and a tablet, each played from the
// title to an ending with taps on the page's pad alone, the name typed into
// the line field the way a phone's keyboard composes it.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, servedSite } from './site_harness.mjs';

const kEnded = 'Игра окончена. Нажмите Enter, чтобы начать заново.';
// Out of the start house, along row 8 under the governor's house, up to its
// door and in to the governor.
const PATH_TO_GOVERNOR = ['w', 'd', 'd', 'd', ...Array(4).fill('s'), ...Array(51).fill('d'), ...Array(4).fill('w'),
  ...Array(5).fill('a')];

export const DEVICES = {
  'phone, portrait': { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  'phone, landscape': { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  'tablet, portrait': { viewport: { width: 712, height: 1138 }, deviceScaleFactor: 2.25, isMobile: true, hasTouch: true },
  'tablet, landscape': { viewport: { width: 1138, height: 712 }, deviceScaleFactor: 2.25, isMobile: true, hasTouch: true },
};

const served = servedSite();

const rect = (page, selector) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
}, selector);

// One tap on a pad key, then the wait until the game has taken the line and
// waits again (or has ended).
async function tap(game, send) {
  await game.page.tap('#pad [data-send="' + send + '"]');
  await game.waitFor(() => window.gameRuns.ended > 0 || (window.gameRuns.reading && window.gameRuns.pendingInput() === 0),
    null, 'the game to take ' + JSON.stringify(send));
}

// The name as a phone's keyboard gives it: composed in steps, then committed.
async function typeNameComposed(game, name) {
  await game.page.tap('#line-field');
  const cdp = await game.page.context().newCDPSession(game.page);
  for (let i = 1; i < name.length; ++i) {
    await cdp.send('Input.imeSetComposition', { text: name.slice(0, i), selectionStart: i, selectionEnd: i });
  }
  await cdp.send('Input.insertText', { text: name });
  await cdp.detach();
  assert.equal(await game.page.inputValue('#line-field'), name);
  await game.page.tap('#line-form button[type="submit"]');
}

for (const [name, device] of Object.entries(DEVICES)) {
  if (name === 'tablet, landscape') continue;  // its fit is checked with the others; one tablet plays
  test(name + ': the pad beside or below the screen, played from the title to an ending by taps', async () => {
    const context = await served.browser.newContext(device);
    const page = await context.newPage();
    const game = new GamePage(page);
    await page.goto(served.url);
    await game.waitText('ЛЕСОГОРЬЕВКА', 7);

    // On a touch screen the pad is there by itself, clear of the screen,
    // beside it in landscape and below it in portrait, every key 44 px or more.
    // (Held upright, the screen's box is a lens on a larger screen.)
    assert.equal(await page.isVisible('#pad'), true, 'the pad shows on a touch screen');
    const screen = await rect(page, '#screen-box');
    const pad = await rect(page, '#pad');
    const { width, height } = device.viewport;
    if (width > height) assert.ok(pad.left >= screen.right, 'pad beside the screen: ' + JSON.stringify({ screen, pad }));
    else assert.ok(pad.top >= screen.bottom, 'pad below the screen: ' + JSON.stringify({ screen, pad }));
    for (const r of [screen, pad]) assert.ok(r.right <= width && r.bottom <= height, 'inside the window');
    const keys = await page.evaluate(() => [...document.querySelectorAll(
      '#pad button, #line-form button, #line-field, #tools button:not([hidden]), #tools .check')]
      .map((b) => { const r = b.getBoundingClientRect(); return [b.textContent.trim() || b.id, r.width, r.height]; }));
    for (const [label, w, h] of keys) assert.ok(w >= 44 && h >= 44, label + ' is ' + w + 'x' + h);

    await tap(game, '');
    await game.waitText('Введите ваше имя', 6);
    await typeNameComposed(game, 'Ярослав');
    await game.waitText('[n]начать игру', 6);
    await tap(game, 'h');
    await game.waitText('именем Ярослав ', 5);
    await tap(game, '');
    await game.waitText('[n]начать игру', 6);
    await tap(game, 'n');
    await game.waitText('Сделано ходов 0 ', 23);
    await tap(game, '?');
    await tap(game, '');
    await game.waitText('Сделано ходов 1 ', 23);

    for (const step of PATH_TO_GOVERNOR) await tap(game, step);
    await game.waitText('Голова - g', 1);
    // Bouts by taps until one side falls.
    for (let bout = 0; bout < 200 && !(await page.evaluate(() => window.gameRuns.ended)); ++bout) {
      await tap(game, 'g');
      if (await page.evaluate(() => window.gameRuns.ended)) break;
      await tap(game, 'n');
    }
    await game.waitEnded(1);
    const ending = await game.screen();
    assert.ok(ending.includes('Ты выиграл!') || ending.includes('Ты полёг смертью храбрых'), ending);
    assert.equal(await game.status(), kEnded);

    // Enter on the pad starts a new game.
    await page.tap('#pad .enter');
    await game.waitText('Текстовая ролевая игра', 5);
    assert.equal(await page.evaluate(() => window.gameRuns.started), 2);
    assert.deepEqual(game.errors, []);
    await context.close();
  });
}

// Phones on their side at real browser heights (the browser's own bars take
// part of the screen): every key and control whole inside the window, 44 px
// or more, and the one a tap at its middle lands on.
const LANDSCAPE_PHONES = [[568, 320], [640, 360], [667, 375], [750, 340], [844, 390]];

test('on a phone on its side, every pad key and control lies inside the window and takes a tap', async () => {
  for (const [width, height] of LANDSCAPE_PHONES) {
    const context = await served.browser.newContext({ viewport: { width, height }, deviceScaleFactor: 3, isMobile: true,
      hasTouch: true });
    const page = await context.newPage();
    const game = new GamePage(page);
    await page.goto(served.url);
    await game.waitText('ЛЕСОГОРЬЕВКА', 7);
    const controls = await page.evaluate(() => [...document.querySelectorAll(
      '#pad button, #line-form button, #line-field, #tools button:not([hidden]), #tools .check')].map((b) => {
      const r = b.getBoundingClientRect();
      const hit = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      return { label: b.textContent.trim() || b.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
        hits: Boolean(hit && (hit === b || b.contains(hit))) };
    }));
    const where = width + 'x' + height + ': ';
    for (const c of controls) {
      assert.ok(c.left >= 0 && c.top >= 0 && c.right <= width && c.bottom <= height, where + 'inside ' + JSON.stringify(c));
      assert.ok(c.right - c.left >= 44 && c.bottom - c.top >= 44, where + '44 px or more ' + JSON.stringify(c));
      assert.ok(c.hits, where + 'a tap at its middle lands on it ' + JSON.stringify(c));
    }
    const screen = await rect(page, '.xterm-screen');
    const side = await rect(page, '#side');
    assert.ok(screen.right <= side.left, where + 'the screen beside the column');
    await context.close();
  }
});
