// Every key of the page's pad, tapped where the game asks for it, is taken
// by the game and does what its letter does: the menu's story and start, each
// command of the turn prompt, yes to leaving, and the duel's three answers.
// A pad key this test does not know fails it, so a key added to the pad is
// checked here too (the game's own command table is checked against the pad
// by tests/game/command_table_test.cpp).

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, servedSite } from './site_harness.mjs';

const served = servedSite();

// Out of the start house, along row 8 under the governor's house, up to its
// door and in to the governor.
const PATH_TO_GOVERNOR = ['w', 'd', 'd', 'd', ...Array(4).fill('s'), ...Array(51).fill('d'), ...Array(4).fill('w'),
  ...Array(5).fill('a')];

// A click on the pad's key, then the wait until the game has taken the line
// and waits again (or the game has ended: `ended` games had ended before).
async function tap(game, send, ended = 0) {
  await game.page.click('#pad [data-send="' + send + '"]');
  await game.waitFor((before) => window.gameRuns.ended > before ||
    (window.gameRuns.reading && window.gameRuns.pendingInput() === 0), ended, 'the game to take ' + JSON.stringify(send));
}

async function player(game) {
  const rows = await game.rows();
  for (let r = 0; r < rows.length; ++r) {
    for (let c = 0; c < rows[r].length; ++c) {
      if (rows[r][c] === '@' && (await game.cell(r + 1, c + 1)).fg !== (await game.cell(4, 55)).fg) return [r + 1, c + 1];
    }
  }
  return null;
}

test('every pad key is taken by the game where it is asked for', async () => {
  const page = await served.browser.newPage({ viewport: { width: 1200, height: 800 } });
  const game = new GamePage(page);
  await page.goto(served.url + '?pad=1');
  await game.waitText('ЛЕСОГОРЬЕВКА', 7);
  const keys = await page.evaluate(() => [...document.querySelectorAll('#pad [data-send]')].map((b) => b.dataset.send));
  const tapped = new Set();
  let ended = 0;
  const press = async (send) => {
    tapped.add(send);
    await tap(game, send, ended);
  };

  await press('');
  await game.waitText('Введите ваше имя', 6);
  await game.line('Пад');
  await game.waitText('[n]начать игру', 6);
  await press('h');
  await game.waitText('История твоей жизни', 3);
  await tap(game, '');
  await game.waitText('[n]начать игру', 6);
  await press('n');
  await game.waitText('Сделано ходов 0 ', 23);

  await press('?');
  await game.waitText('w-символ перемещается вверх', 1);
  await tap(game, '');
  await game.waitText('Сделано ходов 1 ', 23);
  await press('i');
  await game.waitText('Содержимое твоего рюкзака:', 3);
  await tap(game, '');
  await game.waitText('Сделано ходов 2 ', 23);
  // Inside the start house, from (5, 6): up, left, down, right.
  assert.deepEqual(await player(game), [5, 6]);
  let moves = 2;
  for (const [send, where] of [['w', [4, 6]], ['a', [4, 5]], ['s', [5, 5]], ['d', [5, 6]]]) {
    await press(send);
    await game.waitText('Сделано ходов ' + ++moves + ' ', 23);
    assert.deepEqual(await player(game), where, send + ' moves the player');
  }
  await press('e');
  await game.waitText('ты уверен(y/n)', 23);
  await press('y');
  await game.waitEnded(1);
  ended = 1;

  // A new game, to the duel.
  await press('');
  await game.waitText('ЛЕСОГОРЬЕВКА', 7);
  await press('');
  await game.line('Пад');
  await game.waitText('[n]начать игру', 6);
  await press('n');
  await game.waitText('Сделано ходов 0 ', 23);
  for (const step of PATH_TO_GOVERNOR) await game.line(step);
  await game.waitText('Введите по чему вы бьёте', 7);
  await press('g');
  await game.waitText('Введите ,что вы защищаете', 8);
  await press('t');
  if ((await page.evaluate(() => window.gameRuns.ended)) === ended) {
    await game.waitText('Введите по чему вы бьёте', 7);
    await press('n');
  }

  assert.deepEqual([...tapped].sort(), [...keys].sort(), 'every pad key, and only those, was tapped');
  assert.deepEqual(game.errors, []);
  await page.close();
});
