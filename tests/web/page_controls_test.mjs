// The page around the game: the loading line, the sound toggle, full
// screen, the screen-reader mode, input given back to the game by a click
// beside it, the question before leaving, sound where the page is not a
// secure context, and an accessibility audit.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { test } from 'node:test';

import { GamePage, builtName, kLimitMs, launch, root, servedSite } from './site_harness.mjs';

const require = createRequire(path.join(root, 'web', 'package.json'));
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const served = servedSite();

async function openGame(context, url = served.url) {
  const page = await context.newPage();
  const game = new GamePage(page);
  await page.goto(url);
  await game.waitText('ЛЕСОГОРЬЕВКА', 7);
  return game;
}

test('a loading line until the game is ready, every file found, no console error', async () => {
  const context = await served.browser.newContext();
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  page.on('response', (r) => r.status() >= 400 && problems.push(r.status() + ' ' + r.url()));
  // The wasm is held back until the loading line has been seen.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/' + builtName(served.site, 'lesogoryevka.wasm'), async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(served.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => document.getElementById('status').textContent === 'Загрузка игры…');
  assert.equal(await page.isVisible('#status'), true);
  release();
  const game = new GamePage(page);
  await game.waitText('ЛЕСОГОРЬЕВКА', 7);
  assert.equal(await game.status(), '');
  const icons = await page.evaluate(() => [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')]
    .map((l) => l.href));
  // Fetched by the page, as the browser fetches them.
  const statusOf = (url) => page.evaluate(async (u) => (await fetch(u)).status, url);
  for (const href of icons) assert.equal(await statusOf(href), 200, href);
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.lang, 'ru');
  for (const icon of manifest.icons) assert.equal(await statusOf(icon.src), 200, icon.src);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the sound toggle is remembered and silences the tones, which keep their time', async () => {
  const context = await served.browser.newContext();
  let game = await openGame(context);
  assert.equal(await game.page.getAttribute('#mute', 'aria-pressed'), 'false');
  await game.page.click('#mute');
  assert.equal(await game.page.getAttribute('#mute', 'aria-pressed'), 'true');
  await game.page.close();
  game = await openGame(context);
  assert.equal(await game.page.getAttribute('#mute', 'aria-pressed'), 'true', 'remembered');
  await game.line('');
  await game.page.waitForFunction(() => window.gameAudio.ready, null, { timeout: kLimitMs });
  assert.equal(await game.page.evaluate(() => window.gameAudio.out.gain.value), 0);
  await game.page.click('#mute');
  assert.equal(await game.page.evaluate(() => window.gameAudio.out.gain.value), 1);
  await context.close();
});

test('a click beside the screen gives the input back to the game; the hint shows while it is elsewhere', async () => {
  const context = await served.browser.newContext({ viewport: { width: 1280, height: 800 } });
  const game = await openGame(context);
  const page = game.page;
  assert.equal(await page.isVisible('#focus-hint'), false);
  await page.focus('#reader-option');
  await page.waitForFunction(() => !document.getElementById('focus-hint').hidden);
  // A click in the black beside the screen.
  const box = await page.evaluate(() => {
    const r = document.querySelector('.xterm-screen').getBoundingClientRect();
    return { x: r.left / 2, y: r.bottom + 4 };
  });
  await page.mouse.click(Math.max(2, box.x), box.y);
  await page.waitForFunction(() => document.getElementById('focus-hint').hidden);
  assert.equal(await page.evaluate(() => document.activeElement === window.term.textarea), true);
  await game.line('');
  await game.waitText('Введите ваше имя', 6);
  // The page's own buttons keep the input in the game.
  await page.click('#mute');
  assert.equal(await page.evaluate(() => document.activeElement === window.term.textarea), true);
  await context.close();
});

test('the screen-reader mode is offered, remembered, and speaks Russian', async () => {
  const context = await served.browser.newContext();
  let game = await openGame(context);
  const page = game.page;
  assert.equal(await page.evaluate(() => window.term.textarea.getAttribute('aria-label')), 'Ввод для игры');
  assert.equal((await page.textContent('label:has(#reader-option)')).trim(), 'Чтение с экрана');
  await page.check('#reader-option');
  await page.waitForSelector('.xterm-accessibility-tree');
  await page.close();
  game = await openGame(context);
  assert.equal(await game.page.isChecked('#reader-option'), true);
  assert.equal(await game.page.evaluate(() => window.term.options.screenReaderMode), true);
  await game.page.waitForFunction(() => document.querySelector('.xterm-accessibility-tree').textContent.includes('ЛЕСОГОРЬЕВКА'));
  await context.close();
});

// The words of the page's live region once the game waits at the next command prompt.
async function spokenAfter(game, line) {
  await game.line(line);
  await game.waitFor(() => window.gameRuns.reading && window.gameRuns.pendingInput() === 0 &&
    document.getElementById('whereabouts').textContent !== '', null, 'the whereabouts after ' + JSON.stringify(line));
  return game.page.evaluate(() => document.getElementById('whereabouts').textContent.trim());
}

test('with the screen-reader mode on, the village is told in words after each move, never as map rows', async () => {
  const context = await served.browser.newContext();
  const game = await openGame(context);
  const page = game.page;
  await page.check('#reader-option');
  await page.waitForSelector('.xterm-accessibility-tree');
  await page.focus('.xterm-helper-textarea');
  assert.equal(await page.evaluate(() => document.getElementById('whereabouts').textContent), '', 'silent on the title');
  await game.line('');
  await game.waitText('Введите ваше имя', 6);
  await game.line('Ира');
  await game.waitText('[n]начать игру', 6);
  const terminalLive = () => page.evaluate(() => {
    const live = document.querySelector('.xterm-accessibility .live-region');
    return { on: live.getAttribute('aria-live'), text: live.textContent };
  });
  assert.equal((await terminalLive()).on, 'assertive', 'the terminal reads the menu');

  const start = await spokenAfter(game, 'n');
  assert.match(start, /^Ты в своём доме, строка 5, столбец 6\. Ходы: вверх свободно, влево свободно, вниз стена/);
  assert.match(start, /Дверь своего дома: 1 шаг вверх, 2 шага вправо\./);
  assert.match(await spokenAfter(game, 'w'), /^Ты в своём доме, строка 4, столбец 6\./);
  assert.match(await spokenAfter(game, 'w'), /^Ты в своём доме, строка 4, столбец 6\. Ходы: вверх стена/);
  assert.match(await spokenAfter(game, 'd'), /столбец 7\..*вправо дверь/);
  assert.match(await spokenAfter(game, 'd'), /^Ты в дверях своего дома, строка 4, столбец 8\. Ходы: вверх стена, влево свободно, вниз стена, вправо свободно\.$/);
  for (const step of ['d', 's', 's', 's']) await spokenAfter(game, step);
  const field = await spokenAfter(game, 's');
  assert.match(field, /^Ты в поле, строка 8, столбец 9\..*Дверь своего дома: 4 шага вверх, 1 шаг влево\. Каша: 10 шагов вниз, 61 шаг вправо\.$/);
  // The map's cells never reach the terminal's live region in the village.
  const live = await terminalLive();
  assert.equal(live.on, 'off');
  assert.doesNotMatch(live.text, /[&*#]{3}/);
  // The terminal drawing late, after the words (a busy machine): what it
  // adds to its region goes again.
  await page.evaluate(() => {
    document.querySelector('.xterm-accessibility .live-region').textContent += '&&&&***###';
  });
  assert.equal((await terminalLive()).text, '');

  // The help is another screen: the terminal reads it, the words are gone.
  await game.line('?');
  await game.waitText('Нажми ENTER');
  assert.equal((await terminalLive()).on, 'assertive');
  assert.equal(await page.evaluate(() => document.getElementById('whereabouts').textContent), '');
  // Back in the village, F2 says the words again.
  assert.match(await spokenAfter(game, ''), /^Ты в поле, строка 8, столбец 9\./);
  const before = await page.evaluate(() => document.getElementById('whereabouts').textContent);
  await page.evaluate(() => {
    window.sentToGame = [];
    window.term.onData((d) => window.sentToGame.push(d));
  });
  await game.press('F2');
  const again = await page.evaluate(() => document.getElementById('whereabouts').textContent);
  assert.notEqual(again, before, 'changed, so that it is read out again');
  assert.equal(again.trim(), before.trim());
  assert.deepEqual(await page.evaluate(() => window.sentToGame), [], 'F2 is not a key for the game');
  assert.match(await page.textContent('#reader-help'), /F2/);
  await context.close();
});

test('full screen from its button; leaving a game under way asks first', async () => {
  const context = await served.browser.newContext();
  const game = await openGame(context);
  const page = game.page;
  assert.equal(await page.isVisible('#fullscreen'), true);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
  await page.waitForSelector('#fullscreen[aria-pressed="true"]');
  await page.evaluate(() => document.exitFullscreen());

  // Before the first key nothing is at stake; after it, leaving asks.
  const leaving = () => page.evaluate(() => {
    const event = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.equal(await leaving(), false);
  await game.line('');
  await game.waitText('Введите ваше имя', 6);
  assert.equal(await leaving(), true);
  await context.close();
});

test('a sound context the browser keeps suspended after the first key: the page says sound is off', async () => {
  const context = await served.browser.newContext();
  // As a browser with no sound device does it: no error, the context just stays suspended.
  await context.addInitScript(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      get state() {
        return 'suspended';
      }
      resume() {
        return new Promise(() => {});
      }
    };
  });
  const game = await openGame(context);
  await game.line('');
  await game.waitText('Введите ваше имя', 6);
  await game.page.waitForFunction(() => window.gameAudio.resumeAsked);
  await game.line('Тихо');
  await game.waitText('[n]начать игру', 6);
  assert.equal(await game.page.textContent('#notice'),
    'Звук выключен: браузер не дал его включить (нет устройства звука?). Игра идёт без звука.');
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('on a plain-http host the game plays without sound and says why', async () => {
  // A name that is not this machine's, resolved to 127.0.0.1: http there is
  // no secure context.
  const insecure = await launch({ args: ['--host-resolver-rules=MAP leso.test 127.0.0.1'] });
  try {
    const page = await insecure.newPage();
    const game = new GamePage(page);
    await page.goto(served.url.replace('127.0.0.1', 'leso.test'));
    await game.waitText('ЛЕСОГОРЬЕВКА', 7);
    assert.equal(await page.evaluate(() => window.isSecureContext), false);
    await game.line('');
    await game.waitText('Введите ваше имя', 6);
    assert.match(await page.textContent('#notice'), /^Звука нет, и без сети игра не откроется: .* по https/);
    assert.deepEqual(game.errors, []);
  } finally {
    await insecure.close();
  }
});

// axe-core's findings on the page as it stands, serious and critical only.
async function audit(page) {
  await page.addScriptTag({ content: axeSource });
  return page.evaluate(async () => {
    const serious = (r) => r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '));
    // The game's screen shows the sixteen colours of the text screen it
    // reproduces (dark grey, blue and red on black among them): its rows are
    // left out of the contrast rule alone; every other rule sees them.
    const everything = await window.axe.run(document, { rules: { 'color-contrast': { enabled: false } } });
    const contrast = await window.axe.run({ exclude: [['.xterm-rows']] }, { runOnly: ['color-contrast'] });
    return [...serious(everything), ...serious(contrast)];
  });
}

test('axe-core finds nothing serious: desktop, touch pad, screen-reader mode', async () => {
  for (const options of [{ viewport: { width: 1280, height: 800 } },
    { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }]) {
    const context = await served.browser.newContext(options);
    const game = await openGame(context);
    await game.line('');
    await game.waitText('Введите ваше имя', 6);
    assert.deepEqual(await audit(game.page), [], JSON.stringify(options.viewport));
    await game.page.check('#reader-option');
    await game.page.waitForSelector('.xterm-accessibility-tree');
    assert.deepEqual(await audit(game.page), [], JSON.stringify(options.viewport) + ', screen-reader mode');
    await context.close();
  }
});
