// The terminal's renderer: WebGL only where it is asked for or measured
// cheaper on the first screen, the DOM renderer wherever WebGL is missing or
// dearer (drawn in software, whatever its name says), and the DOM renderer
// again when the WebGL context is lost, with the game drawing on.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { builtName, GamePage, kLimitMs, launch, root, serve } from './site_harness.mjs';

const site = path.resolve(process.env.SITE || path.join(root, 'build-web', 'site'));
let server;
let browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')) && builtName(site, 'addon-webgl.js'), 'no site at ' + site + ': run tools/web.sh build');
  server = await serve(site);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

async function settled(game) {
  await game.page.waitForFunction(() => window.termRenderer !== 'loading', null, { timeout: kLimitMs });
  return game.page.evaluate(() => window.termRenderer);
}

// Waits until the DOM renderer's rows show the text: drawn, not only parsed.
async function waitDrawn(game, text) {
  await game.waitFor(
    (t) => {
      const rows = window.term.element.querySelector('.xterm-rows');
      return rows !== null && rows.textContent.includes(t);
    },
    text,
    JSON.stringify(text) + ' drawn in the DOM rows',
  );
}

test('without a GPU the DOM renderer draws, whether WebGL is software or missing', async () => {
  const cases = [
    { what: 'as the page chooses, WebGL here being software or missing', query: '', hideWebgl: false },
    { what: 'WebGL in software that names a GPU, as WebKitGTK does', query: '', hideWebgl: false, nameGpu: true },
    { what: 'WebGL asked for where there is none', query: '?renderer=webgl', hideWebgl: true },
    { what: 'the DOM renderer asked for', query: '?renderer=dom', hideWebgl: false },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    if (c.hideWebgl) {
      await context.addInitScript(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
        };
      });
    }
    if (c.nameGpu) {
      await context.addInitScript(() => {
        const getParameter = WebGL2RenderingContext.prototype.getParameter;
        WebGL2RenderingContext.prototype.getParameter = function (name) {
          return name === 0x9246 || name === this.RENDERER ? 'Apple GPU' : getParameter.call(this, name);
        };
      });
    }
    const page = await context.newPage();
    const game = new GamePage(page);
    await page.goto(server.url + c.query);
    assert.equal(await settled(game), 'dom', c.what);
    const costs = await page.evaluate(() => window.rendererCosts);
    if (costs) assert.ok(costs.webgl * costs.gain >= costs.dom, c.what + ': measured not clearly cheaper ' + JSON.stringify(costs));
    await waitDrawn(game, 'ЛЕСОГОРЬЕВКА');
    await game.line('');
    await waitDrawn(game, 'Введите ваше имя');
    assert.deepEqual(game.errors, [], c.what);
    await context.close();
  }
});

test('WebGL draws where asked for, and the DOM renderer takes over when its context is lost', async (t) => {
  const game = await GamePage.open(browser, server.url + '?renderer=webgl');
  if ((await settled(game)) !== 'webgl') {
    t.skip('no WebGL2 in this browser');
    await game.page.close();
    return;
  }
  await game.waitText('ЛЕСОГОРЬЕВКА', 7);
  assert.ok(await game.page.evaluate(() => window.term.element.querySelector('canvas') !== null), 'a WebGL canvas');

  await game.page.evaluate(() => {
    for (const canvas of window.term.element.querySelectorAll('canvas')) {
      const gl = canvas.getContext('webgl2');
      const lose = gl && gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
    }
  });
  await game.waitFor(() => window.termRenderer === 'dom', null, 'the DOM renderer after the context loss');
  await waitDrawn(game, 'ЛЕСОГОРЬЕВКА');
  await game.line('');
  await waitDrawn(game, 'Введите ваше имя');
  assert.deepEqual(game.errors, []);
  await game.page.close();
});
