// The site as a host serves it: precompressed files and cache headers, the
// game offline after one visit, and a redeploy, after which a page runs one
// build or the other and never a mix of the two.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';

import { builtName, GamePage, kLimitMs, launch, root, serve } from './site_harness.mjs';

const site = path.resolve(process.env.SITE || path.join(root, 'build-web', 'site'));
const stage = path.join(path.dirname(site), 'stage');
let work;
let current;  // the symlink the server serves: switched from one build to the other
let siteB;
let server;
let browser;

const buildOf = (dir) => JSON.parse(/id="site-build">([^<]*)</.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1]).build;

before(async () => {
  assert.ok(fs.existsSync(path.join(stage, 'index.html')), 'no staged site at ' + stage + ': run tools/web.sh build');
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'leso-deploy-'));
  // A second build: the same files but one, made the way the build makes a site.
  const stageB = path.join(work, 'stage-b');
  fs.cpSync(stage, stageB, { recursive: true });
  fs.appendFileSync(path.join(stageB, 'page.css'), '\n/* the next release */\n');
  siteB = path.join(work, 'site-b');
  execFileSync('python3', [path.join(root, 'tools', 'web_pack.py'), stageB, siteB]);
  current = path.join(work, 'current');
  fs.symlinkSync(site, current);
  server = await serve(current);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

function deploy(dir) {
  const next = current + '.next';
  fs.symlinkSync(dir, next);
  fs.renameSync(next, current);  // one step: the server sees one build or the other
}

// The page's four parts and the build they name.
const builds = (page) => page.evaluate(() => window.gameBuild);
function assertOneBuild(parts, build, what) {
  assert.deepEqual(parts, { page: build, index: build, glue: build, wasm: build }, what);
}

async function workerReady(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  // Ready once this page is served by the worker of its own build.
  await page.waitForFunction(() => navigator.serviceWorker.controller &&
    navigator.serviceWorker.controller.scriptURL.endsWith('build=' + window.gameBuild.page), null, { timeout: kLimitMs })
    .catch(async (e) => {
      // Which workers there were, not just that the wait ran out.
      const seen = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const of = (w) => w && w.scriptURL + ' ' + w.state;
        return { page: window.gameBuild.page, controller: of(navigator.serviceWorker.controller),
          installing: of(registration.installing), waiting: of(registration.waiting), active: of(registration.active) };
      });
      throw new Error(e.message + ': ' + JSON.stringify(seen));
    });
}

// A tab in CONTEXT on the title of the build now served, under that build's
// own worker.
async function servedTab(context) {
  const page = await context.newPage();
  page.on('dialog', (d) => d.accept());
  const game = new GamePage(page);
  await page.goto(server.url);
  await game.waitText('ЛЕСОГОРЬЕВКА', 7);
  await workerReady(page);
  return game;
}

// One request as sent, not as a browser would tidy its path, and the answer
// as it travels (undecoded).
function request(target, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port: server.port, path: target, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('served precompressed, the entry revalidated, hashed files cached for good', async () => {
  const wasm = '/' + builtName(site, 'lesogoryevka.wasm');
  const raw = fs.readFileSync(path.join(site, wasm));
  let r = await request(wasm, { 'Accept-Encoding': 'gzip, deflate, br' });
  assert.equal(r.headers['content-encoding'], 'br');
  assert.equal(r.headers['content-type'], 'application/wasm');
  assert.equal(r.headers['cache-control'], 'public, max-age=31536000, immutable');
  assert.match(r.headers.vary, /Accept-Encoding/);
  assert.ok(r.body.length < raw.length / 2, 'sent compressed');
  assert.deepEqual(zlib.brotliDecompressSync(r.body), raw, 'the very file, decoded');
  r = await request(wasm, { 'Accept-Encoding': 'gzip' });
  assert.equal(r.headers['content-encoding'], 'gzip');
  assert.deepEqual(zlib.gunzipSync(r.body), raw);
  r = await request(wasm, { 'Accept-Encoding': 'br;q=0, gzip' });
  assert.equal(r.headers['content-encoding'], 'gzip', 'an encoding refused is not sent');
  r = await request(wasm);
  assert.equal(r.headers['content-encoding'], undefined);
  assert.deepEqual(r.body, raw);
  r = await request('/', { 'Accept-Encoding': 'br' });
  assert.equal(r.headers['cache-control'], 'no-cache');
  const tag = r.headers.etag;
  assert.ok(tag);
  r = await request('/', { 'Accept-Encoding': 'br', 'If-None-Match': tag });
  assert.equal(r.status, 304);
  for (const name of ['/sw.js', '/manifest.webmanifest']) {
    assert.equal((await request(name)).headers['cache-control'], 'no-cache', name);
  }
  // nginx refuses a path that climbs above its root as a bad request.
  const refused = process.env.LESO_SERVER === 'nginx' ? [400, 404] : [404];
  for (const bad of ['/../index.html', '/%2e%2e/index.html', '/index.html.br', '/.hidden', '/missing.js', '//etc/passwd']) {
    assert.ok(refused.includes((await request(bad)).status), bad);
  }
});

test('after one visit the game loads and plays with no network', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const game = new GamePage(page);
  const failed = [];
  page.on('console', (m) => m.type() === 'error' && failed.push(m.text()));
  await page.goto(server.url);
  await game.waitText('ЛЕСОГОРЬЕВКА', 7);
  await workerReady(page);
  assert.deepEqual(failed, [], 'no console errors (no missing favicon)');

  await context.setOffline(true);
  const fresh = new GamePage(await context.newPage());
  await fresh.page.goto(server.url);
  await fresh.waitText('ЛЕСОГОРЬЕВКА', 7);
  assertOneBuild(await builds(fresh.page), buildOf(site), 'offline');
  await fresh.line('');
  await fresh.waitText('Введите ваше имя', 6);
  await fresh.line('Офлайн');
  await fresh.line('n');
  await fresh.waitText('Сделано ходов 0 ', 23);
  await fresh.line('w');
  await fresh.waitText('Сделано ходов 1 ', 23);
  // The tune's worklet came from the cache too.
  await fresh.page.waitForFunction(() => window.gameAudio.ready, null, { timeout: kLimitMs });
  assert.equal(await fresh.page.textContent('#notice'), '');
  assert.deepEqual([...game.errors, ...fresh.errors], []);
  await context.close();
});

test('a redeploy: the next load runs the new build whole, offline too, and the old build\'s files are gone', async () => {
  const context = await browser.newContext();
  let game = await servedTab(context);
  let page = game.page;
  const a = buildOf(site);
  const b = buildOf(siteB);
  assert.notEqual(a, b);
  assertOneBuild(await builds(page), a, 'first build');

  deploy(siteB);
  try {
    // The browser looks for news at the address it registered, which now
    // answers with the next build's worker: that worker must not install.
    const shadow = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing;
      const settled = () => !worker || ['installed', 'redundant'].includes(worker.state);
      await new Promise((resolve) => {
        if (settled()) resolve();
        else worker.addEventListener('statechange', () => settled() && resolve());
      });
      return registration.waiting && registration.waiting.scriptURL;
    });
    assert.equal(shadow, null, 'the old address with the new code waits to take over');
    await page.reload();
    await game.waitText('ЛЕСОГОРЬЕВКА', 7);
    assertOneBuild(await builds(page), b, 'reloaded after the redeploy');
    await workerReady(page);
    await page.waitForFunction(() => window.gameCacheClean, null, { timeout: kLimitMs });
    assert.deepEqual(await page.evaluate(() => caches.keys()), ['leso-' + b], 'only the new build is kept');

    await context.setOffline(true);
    page = await context.newPage();
    game = new GamePage(page);
    await page.goto(server.url);
    await game.waitText('ЛЕСОГОРЬЕВКА', 7);
    assertOneBuild(await builds(page), b, 'offline after the redeploy');
    await context.setOffline(false);
  } finally {
    deploy(site);
  }
  await context.close();
});

test('a worker left waiting after a redeploy is started again under a fresh address and takes over', async () => {
  const context = await browser.newContext();
  const game = await servedTab(context);
  const page = game.page;
  deploy(siteB);
  try {
    // The browser now and then drops an activation it has begun; losing the
    // page's first request to take over leaves the worker waiting the same way.
    await page.addInitScript(() => {
      const post = ServiceWorker.prototype.postMessage;
      let lost = false;
      ServiceWorker.prototype.postMessage = function (message, ...rest) {
        if (!lost && message && message.takeOver) {
          lost = true;
          return undefined;
        }
        return post.call(this, message, ...rest);
      };
    });
    await page.reload();
    await game.waitText('ЛЕСОГОРЬЕВКА', 7);
    await workerReady(page);
    const controller = await page.evaluate(() => new URL(navigator.serviceWorker.controller.scriptURL).search);
    // (A later try where the browser dropped the next activation too.)
    assert.match(controller, new RegExp('^\\?try=[1-3]&build=' + buildOf(siteB) + '$'));
    await page.waitForFunction(() => window.gameCacheClean, null, { timeout: kLimitMs });
    assert.deepEqual(await page.evaluate(() => caches.keys()), ['leso-' + buildOf(siteB)]);
  } finally {
    deploy(site);
  }
  await context.close();
});

test('an old tab, when a new build\'s page takes over, says a new version is out and plays on', async () => {
  const context = await browser.newContext();
  const old = await servedTab(context);
  await old.line('');
  await old.waitText('Введите ваше имя', 6);
  deploy(siteB);
  try {
    const next = await servedTab(context);
    await old.page.waitForFunction(() => document.getElementById('notice').textContent !== '', null, { timeout: kLimitMs });
    assert.equal(await old.page.textContent('#notice'), 'Вышла новая версия игры: она откроется, если перезагрузить страницу.');
    assertOneBuild(await builds(old.page), buildOf(site), 'the old tab keeps its build');
    await old.line('Старый');
    await old.line('n');
    await old.waitText('Сделано ходов 0 ', 23);
    assert.equal(await next.page.textContent('#notice'), '', 'the new tab says nothing');
    assert.deepEqual([...old.errors, ...next.errors], []);
  } finally {
    deploy(site);
  }
  await context.close();
});

test('a glue of one build beside a wasm of another: the game does not start, and the page says why', async () => {
  const page = await browser.newPage();
  // The second build's glue in place of the first's, as a stale cache could mix them.
  const glueA = builtName(site, 'lesogoryevka.js');
  const glueB = fs.readFileSync(path.join(siteB, builtName(siteB, 'lesogoryevka.js')));
  await page.route('**/' + glueA, (route) => route.fulfill({ body: glueB, contentType: 'text/javascript' }));
  await page.goto(server.url);
  await page.waitForFunction(() => window.gameBuild && window.gameBuild.wasm, null, { timeout: kLimitMs });
  assert.equal(await page.textContent('#status'), 'Файлы игры пришли от двух разных её версий. Перезагрузите страницу.');
  assert.equal(await page.evaluate(() => window.gameRuns.started), 0, 'no run started');
  await page.close();
});

test('a half-done deploy (the new entry beside the old files) says so, to a new and to a returning visitor', async () => {
  const half = path.join(work, 'site-half');
  fs.cpSync(site, half, { recursive: true });
  for (const name of ['index.html', 'index.html.gz', 'index.html.br']) {
    if (fs.existsSync(path.join(siteB, name))) fs.copyFileSync(path.join(siteB, name), path.join(half, name));
  }
  const kFailed = /^Игра не загрузилась: часть её файлов не пришла .*Перезагрузите страницу через минуту\.$/;
  const returning = await browser.newContext();
  const before = await returning.newPage();
  await before.goto(server.url);
  await new GamePage(before).waitText('ЛЕСОГОРЬЕВКА', 7);
  await workerReady(before);
  deploy(half);
  try {
    for (const [who, context] of [['new', await browser.newContext()], ['returning', returning]]) {
      const page = await context.newPage();
      await page.goto(server.url);
      await page.waitForFunction((re) => new RegExp(re).test(document.getElementById('status').textContent),
        kFailed.source, { timeout: kLimitMs });
      assert.equal(await page.evaluate(() => window.gameRuns ? window.gameRuns.started : 0), 0, who + ': no run');
      await context.close();
    }
  } finally {
    deploy(site);
  }
});
