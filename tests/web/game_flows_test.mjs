// A player's sessions on the built site in headless Chromium: the same flows
// as the tests in a real terminal, read back from the page's terminal.
// Usage: node --test tests/web/game_flows_test.mjs  (SITE=build-web/site by default)

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { GamePage, root, servedSite } from './site_harness.mjs';

const kEnded = 'Игра окончена. Нажмите Enter, чтобы начать заново.';
const VICTORY = 'Ты выиграл!';
const DEATH = 'Ты полёг смертью храбрых';
// From the start cell out of the start house, along row 8 under the
// governor's house, up to its door and in to the governor.
const PATH_TO_GOVERNOR = ['w', 'd', 'd', 'd', ...Array(4).fill('s'), ...Array(51).fill('d'), ...Array(4).fill('w'),
  ...Array(5).fill('a')];

const rgb = (r, g, b) => (r << 16) | (g << 8) | b;
const GREEN = rgb(0x00, 0xaa, 0x00);
const BROWN = rgb(0xaa, 0x55, 0x00);
const LIGHT_CYAN = rgb(0x55, 0xff, 0xff);

// The village as the first map drawing leaves it, from the game's golden
// screen: cells drawn black on black show as blanks, and the player stands
// at row 5, column 6.
function expectedVillage() {
  const lines = fs.readFileSync(path.join(root, 'tests/game/golden/first_map.txt'), 'utf8').split('\n');
  const layer = (name) => {
    const at = lines.indexOf(name);
    return lines.slice(at + 1, at + 26).map((l) => [...l.slice(l.indexOf('|') + 1, l.lastIndexOf('|'))]);
  };
  const text = layer('text');
  const fg = layer('foreground');
  const rows = text.map((cells, r) => cells.map((ch, c) => (fg[r][c] === '0' ? ' ' : ch)));
  rows[4][5] = '@';
  return rows.map((cells) => cells.join(''));
}

const served = servedSite();

async function startGame(game, name) {
  await game.waitText('ЛЕСОГОРЬЕВКА', 7);
  await game.line('');
  await game.waitText('Введите ваше имя', 6);
  await game.line(name);
  await game.waitText('[n]начать игру', 6);
  await game.line('n');
  await game.waitText('Сделано ходов', 23);
}

async function command(game, line, movesAfter) {
  await game.line(line);
  await game.waitText('Сделано ходов ' + movesAfter + ' ', 23);
}

async function quit(game, runs) {
  await game.line('e');
  await game.waitText('ты уверен(y/n)? ', 23);
  await game.line('y');
  await game.waitEnded(runs);
}

test('title, name with editing keys, menu, village, door, porridge, backpack, end and a new game', async () => {
  const game = await GamePage.open(served.browser, served.url);
  await game.waitText('Текстовая ролевая игра', 5);
  assert.match(await game.row(1), /^- - - -/);
  assert.equal((await game.cell(7, 33)).fg, LIGHT_CYAN, 'title in light cyan');
  assert.equal(await game.page.evaluate(() => window.gameAudio.context), null, 'no audio before the first key');

  // The name: Cyrillic typed, a letter too many taken back with Left and
  // Backspace, the story telling it back.
  await game.line('');
  await game.waitText('Введите ваше имя', 6);
  await game.type('Иваан');
  await game.press('ArrowLeft', 'Backspace', 'Enter');
  await game.waitText('[n]начать игру', 6);
  await game.line('h');
  await game.waitText('именем Иван ', 5);
  await game.line('');
  await game.waitText('[n]начать игру', 6);
  await game.line('n');
  await game.waitText('Сделано ходов', 23);

  // The village, row for row; the player green in the start house.
  const rows = await game.rows();
  assert.deepEqual(rows.slice(1, 22), expectedVillage().slice(1, 22));
  assert.equal((await game.cell(10, 10)).fg, BROWN);
  assert.deepEqual(await game.cell(5, 6), { ch: '@', fg: GREEN });
  assert.match(rows[22], /^команда\? /);
  assert.deepEqual(await game.cursor(), [23, 10]);

  // Editing keys at the prompt: typed, edited, erased with Esc; no command.
  await game.type('приветw');
  await game.press('Home', 'ArrowRight', 'Control+e');
  await game.waitText('команда? п ', 23);
  await game.press('Escape');
  await game.type('зз');
  await game.press('Backspace', 'Backspace', 'Enter');
  await game.waitText('Сделано ходов 1 ', 23);

  // Out through the door: w, d, d (onto the door: two "@", no redraw), d.
  await command(game, 'w', 2);
  await command(game, 'd', 3);
  await game.line('d');
  await game.waitFor(() => window.term.buffer.active.getLine(3).translateToString().slice(6, 8) === '@@', null,
    'two @ after the door entry');
  await command(game, 'd', 5);
  const row4 = await game.row(4);
  assert.equal(row4[8], '@');
  assert.equal(row4[7], '\\');

  // To the porridge, pasted as one text of lines as a terminal would take it.
  let moves = 5;
  await game.paste(Array(14).fill('s\r').join('') + Array(61).fill('d\r').join(''));
  moves += 75;
  await game.waitText('Взял тарелку манной каши', 1);
  assert.equal((await game.cell(18, 70)).ch, '@');
  await game.line('i');
  await game.waitText('У тебя есть тарелка манной каши', 5);
  assert.match(await game.row(23), /^Ты хочешь её съесть\(y\/n\)\?\? /);
  await game.line('y');
  await game.waitText('Для выхода нажми ENTER', 23);
  await game.line('');
  await game.waitText('Сделано ходов ' + (moves + 1) + ' ', 23);
  await command(game, 'a', moves + 2);
  assert.deepEqual(await game.cell(18, 70), { ch: '*', fg: BROWN }, 'the plate is gone from the map');

  // The end: the last screen stays, the line under it says so, and Enter
  // (other keys do nothing) starts a new game from the title.
  await quit(game, 1);
  assert.equal(await game.status(), kEnded);
  assert.equal((await game.row(2)).slice(0, 59), '*'.repeat(49) + '#'.repeat(10));
  await game.type('n');
  await game.line('');
  await game.waitText('Текстовая ролевая игра', 5);
  assert.equal(await game.status(), '');
  await startGame(game, 'Пётр');
  assert.deepEqual((await game.rows()).slice(1, 22), expectedVillage().slice(1, 22), 'a fresh village');
  assert.match(await game.row(23), /Сделано ходов 0 /);
  assert.deepEqual(game.errors, []);
  await game.page.close();
});

test('Ctrl+C while typing: *Break*, "Hit any key", then the ended line', async () => {
  const game = await GamePage.open(served.browser, served.url);
  await game.waitText('Текстовая ролевая игра', 5);
  await game.type('12');
  await game.press('Control+c');
  await game.waitText('Hit any key to return to system');
  assert.match(await game.row(17), /12\*Break\*/);
  assert.equal(await game.status(), '');
  await game.type('x');
  await game.waitEnded(1);
  assert.equal(await game.status(), kEnded);
  assert.match(await game.screen(), /Hit any key to return to system/);
  await game.page.close();
});

test('the duel to an ending, its tune on the audio clock, and a new game', async () => {
  const game = await GamePage.open(served.browser, served.url);
  await startGame(game, 'Богатырь');
  await game.paste(PATH_TO_GOVERNOR.map((l) => l + '\r').join(''));
  await game.waitText('Голова - g', 1);
  assert.match(await game.row(2), /Туловище - t/);
  assert.match(await game.row(3), /Ноги - n/);
  await game.waitText('Введите по чему вы бьёте? ', 7);
  await game.line('G');  // a wrong letter asks again
  await game.line('g');
  await game.waitText('Введите ,что вы защищаете? ', 8);
  await game.line('t');
  await game.waitText('Здоровье врага', 23);
  // Bouts until one side falls; the governor's luck decides how many.
  const readingOnRow = (row) => game.waitFor(
    (r) => window.gameRuns.ended > 0 || (window.gameRuns.reading && window.term.buffer.active.cursorY === r - 1),
    row, 'the game to read on row ' + row);
  for (let bout = 0; bout < 200; ++bout) {
    await readingOnRow(7);
    if (await game.page.evaluate(() => window.gameRuns.ended)) break;
    await game.line('n');
    await readingOnRow(8);
    await game.line('g');
    await game.waitFor(() => window.gameRuns.ended > 0 || window.gameRuns.reading, null, 'the bout to be fought');
  }
  await game.waitEnded(1);
  const screen = await game.screen();
  const won = (await game.row(10)).includes(VICTORY);
  assert.ok(won || (await game.row(1)).includes(DEATH), screen);
  assert.equal(await game.status(), kEnded);

  // The tune followed the page's audio clock: every tone lasted its ticks
  // in samples, was rendered whole by the worklet, and the game went on
  // only once the last tone had sounded.
  const audio = await game.page.evaluate(() => ({
    rate: window.gameAudio.context.sampleRate,
    queued: window.gameAudio.queued,
    endedAt: window.gameRuns.endedAtFrame,
  }));
  await game.waitFor((n) => window.gameAudio.played.length >= n, audio.queued.length, 'the worklet to play the tune');
  const played = await game.page.evaluate(() => window.gameAudio.played);
  const framesOf = (ticks) => (ticks * 2048 * audio.rate) / 1193180;
  const tones = won ? Array(49).fill(64) : [262, 262, 262, 525];
  const gaps = won ? 9 : 37;
  assert.deepEqual(audio.queued.map((t) => t.hertz), won
    ? [0, 1, 2, 3, 4, 5, 6].flatMap((o) => [4186, 4699, 5274, 5588, 6272, 7040, 7902].map((h) => Math.round(h / 2 ** (6 - o))))
    : [294, 294, 294, 262]);
  // Within one play call the tones follow each other after their silences
  // exactly; a new call starts no earlier than the silence allows.
  const newCall = (i) => (won ? i % 7 === 0 : i === 3);
  audio.queued.forEach((t, i) => {
    assert.ok(Math.abs(t.end - t.start - framesOf(tones[i])) <= 1, 'tone ' + i + ' lasts ' + (t.end - t.start));
    if (i === 0) return;
    const gap = t.start - audio.queued[i - 1].end;
    const ok = newCall(i) ? gap >= framesOf(gaps) - 1 : Math.abs(gap - framesOf(gaps)) <= 1;
    assert.ok(ok, 'gap before tone ' + i + ' is ' + gap);
  });
  // The last tone may be cut short by the stop, by less than the 2 ticks
  // that play leaves of it.
  played.forEach((p, i) => {
    const missing = p.end - p.start - p.rendered;
    const allowed = i === played.length - 1 ? framesOf(2) : 0;
    assert.ok(missing >= 0 && missing <= allowed, 'tone ' + i + ' rendered ' + p.rendered + ' of ' + (p.end - p.start));
  });
  const last = audio.queued[audio.queued.length - 1];
  assert.ok(audio.endedAt >= last.end - framesOf(2), 'the game went on at ' + audio.endedAt + ', tune ends ' + last.end);

  await game.line('');
  await game.waitText('Текстовая ролевая игра', 5);
  assert.deepEqual(game.errors, []);
  await game.page.close();
});

test('a narrow window scales the font down and shows all 80 columns', async () => {
  const game = await GamePage.open(served.browser, served.url, { width: 420, height: 400 });
  await game.waitText('Текстовая ролевая игра', 5);
  const width = await game.page.evaluate(() => document.querySelector('.xterm-screen').getBoundingClientRect().width);
  assert.ok(width > 0 && width <= 420, 'screen width ' + width);
  assert.equal(await game.page.evaluate(() => document.documentElement.scrollWidth <= 420), true, 'no sideways scroll');
  await game.page.close();
});

test('a browser without WebAssembly gets one clear sentence', async () => {
  const page = await served.browser.newPage();
  await page.addInitScript(() => {
    delete window.WebAssembly;
  });
  await page.goto(served.url);
  await page.waitForFunction(() => document.getElementById('status').textContent.length > 0, null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => document.getElementById('status').textContent),
    'Для этой игры нужен браузер с поддержкой WebAssembly.');
  await page.close();
});
