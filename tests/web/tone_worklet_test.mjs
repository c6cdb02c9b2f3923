// The page's square-wave renderer, run in an OfflineAudioContext: every
// request sounds exactly from its first to its last sample position, at its
// frequency, with smoothed edges, and nothing sounds in between.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launch, root, serve } from './site_harness.mjs';

const site = path.resolve(process.env.SITE || path.join(root, 'build-web', 'site'));
let server;
let browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'tone_worklet.js')), 'no site at ' + site + ': run tools/web.sh build');
  server = await serve(site);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

test('requests sound at their sample positions and frequencies, silence between them', async () => {
  const page = await browser.newPage();
  await page.goto(server.url + 'tone_worklet.js');
  const requests = [
    { hertz: 440, start: 4800, end: 9600 },   // 0.1 s at 48 kHz
    { hertz: 7902, start: 9600, end: 12000 }, // straight after: the phase runs on
    { hertz: 65, start: 14400, end: 28800 },  // after a gap of silence
  ];
  const samples = await page.evaluate(async (reqs) => {
    const ctx = new OfflineAudioContext(1, 33600, 48000);
    await ctx.audioWorklet.addModule('tone_worklet.js');
    const node = new AudioWorkletNode(ctx, 'square-tone', {
      numberOfInputs: 0,
      outputChannelCount: [1],
      processorOptions: { requests: reqs },
    });
    node.connect(ctx.destination);
    const buffer = await ctx.startRendering();
    return Array.from(buffer.getChannelData(0));
  }, requests);
  await page.close();

  const silent = (from, to) => samples.slice(from, to).every((s) => s === 0);
  assert.ok(silent(0, 4800), 'silent before the first tone');
  assert.ok(silent(12000, 14400), 'silent in the gap');
  assert.ok(silent(28800, 33600), 'silent after the last tone');
  for (const r of requests) {
    const part = samples.slice(r.start, r.end);
    // An edge's first sample is its midpoint, 0; the next ones sound.
    assert.ok(part.slice(0, 2).some((s) => s !== 0), r.hertz + ' Hz starts on its first samples');
    assert.ok(part.slice(-2).some((s) => s !== 0), r.hertz + ' Hz lasts to its last samples');
    let changes = 0;
    for (let i = 1; i < part.length; ++i) if (Math.sign(part[i]) !== Math.sign(part[i - 1])) ++changes;
    const expected = (2 * r.hertz * part.length) / 48000;
    assert.ok(Math.abs(changes - expected) <= 2, r.hertz + ' Hz: ' + changes + ' sign changes, ' + expected + ' expected');
    // Band-limited: the edges are smoothed, so some samples lie between the levels.
    assert.ok(part.some((s) => Math.abs(s) < 0.2), r.hertz + ' Hz has smoothed edges');
    assert.ok(part.every((s) => Math.abs(s) <= 0.5), r.hertz + ' Hz stays in range');
  }
});
