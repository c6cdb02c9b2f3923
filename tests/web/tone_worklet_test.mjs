// The page's square-wave renderer, run in an OfflineAudioContext: every
// request sounds exactly from its first to its last sample position, at its
// frequency, and nothing sounds in between; each sample is the band-limited
// square's (odd harmonics up to the cutoff, phase carried across tones and
// held through silences), and no high note has a component that is not one
// of its harmonics, nor any above the cutoff.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { builtName, launch, root, serve } from './site_harness.mjs';

const site = path.resolve(process.env.SITE || path.join(root, 'build-web', 'site'));
let server;
let browser;
let page;
let worklet;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), 'no site at ' + site + ': run tools/web.sh build');
  worklet = builtName(site, 'tone_worklet.js');
  server = await serve(site);
  browser = await launch();
  page = await browser.newPage();
  await page.goto(server.url + worklet);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// The worklet's output for requests known from the start.
function renderOffline(rate, length, requests) {
  return page.evaluate(async ([rate, length, reqs, worklet]) => {
    const ctx = new OfflineAudioContext(1, length, rate);
    await ctx.audioWorklet.addModule(worklet);
    const node = new AudioWorkletNode(ctx, 'square-tone', {
      numberOfInputs: 0,
      outputChannelCount: [1],
      processorOptions: { requests: reqs },
    });
    node.connect(ctx.destination);
    const buffer = await ctx.startRendering();
    return Array.from(buffer.getChannelData(0));
  }, [rate, length, requests, worklet]);
}

// The square by its definition: a quarter of full scale, 4 / (pi k) of each
// odd harmonic k whose frequency is at most 20 kHz and at most half the
// sample rate (the fundamental always), and silence for a tone that cannot
// be formed. Its phase starts at 0, runs on through the tones and stands
// still between them.
function expectedSquare(rate, length, requests) {
  const out = new Float64Array(length);
  const limit = Math.min(20000, rate / 2);
  let phase = 0;
  for (const r of requests) {
    if (r.hertz >= rate / 2) continue;
    for (let i = r.start; i < r.end; ++i) {
      let sum = 0;
      for (let k = 1; k === 1 || k * r.hertz <= limit; k += 2) sum += (4 / (Math.PI * k)) * Math.sin(2 * Math.PI * k * phase);
      out[i] = 0.25 * sum;
      phase += r.hertz / rate;
      if (phase >= 1) phase -= 1;
    }
  }
  return out;
}

test('requests sound at their sample positions and frequencies, each sample the band-limited square', async () => {
  const requests = [
    { hertz: 440, start: 4800, end: 9600 },   // 0.1 s at 48 kHz
    { hertz: 7902, start: 9600, end: 12000 }, // straight after: the phase runs on
    { hertz: 65, start: 14400, end: 28800 },  // after a gap of silence
    { hertz: 24000, start: 28800, end: 30000 }, // half the sample rate: silent
  ];
  const samples = await renderOffline(48000, 33600, requests);

  const silent = (from, to) => samples.slice(from, to).every((s) => s === 0);
  assert.ok(silent(0, 4800), 'silent before the first tone');
  assert.ok(silent(12000, 14400), 'silent in the gap');
  assert.ok(silent(28800, 33600), 'silent from the tone that cannot be formed on');
  for (const r of requests.slice(0, 3)) {
    const part = samples.slice(r.start, r.end);
    assert.ok(part.slice(1, 3).some((s) => s !== 0), r.hertz + ' Hz starts on its first samples');
    assert.ok(part.slice(-2).some((s) => s !== 0), r.hertz + ' Hz lasts to its last samples');
    let changes = 0;
    for (let i = 1; i < part.length; ++i) if (Math.sign(part[i]) !== Math.sign(part[i - 1])) ++changes;
    const expected = (2 * r.hertz * part.length) / 48000;
    assert.ok(Math.abs(changes - expected) <= 2, r.hertz + ' Hz: ' + changes + ' sign changes, ' + expected + ' expected');
  }

  // Float samples of a sum within a few units of the last place of it.
  const expected = expectedSquare(48000, samples.length, requests);
  let worst = 0;
  let where = 0;
  for (let i = 0; i < samples.length; ++i) {
    const error = Math.abs(samples[i] - expected[i]);
    if (error > worst) [worst, where] = [error, i];
  }
  assert.ok(worst < 1e-6, 'sample ' + where + ' is ' + samples[where] + ', the square there ' + expected[where]);
});

// An in-place radix-2 transform of re and im; the size a power of two.
function fourier(re, im) {
  const n = re.length;
  for (let i = 1, j = 0; i < n; ++i) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let length = 2; length <= n; length <<= 1) {
    const angle = (-2 * Math.PI) / length;
    for (let start = 0; start < n; start += length) {
      for (let k = 0; k < length / 2; ++k) {
        const wr = Math.cos(angle * k);
        const wi = Math.sin(angle * k);
        const a = start + k;
        const b = a + length / 2;
        const oddRe = re[b] * wr - im[b] * wi;
        const oddIm = re[b] * wi + im[b] * wr;
        re[b] = re[a] - oddRe;
        im[b] = im[a] - oddIm;
        re[a] += oddRe;
        im[a] += oddIm;
      }
    }
  }
}

test('high notes have nothing but harmonics, none above the cutoff, within 60 dB of the fundamental', async () => {
  // The notes whose folded harmonics a square with hard or smoothed edges
  // puts into the audible band, and one at a lower sample rate, where the
  // cutoff is half of it.
  const cases = [
    { rate: 48000, hertz: 4699 },
    { rate: 48000, hertz: 5274 },
    { rate: 48000, hertz: 7040 },
    { rate: 48000, hertz: 7902 },
    { rate: 32000, hertz: 3520 },
  ];
  const kSize = 32768;
  const kSkip = 4096;  // past the first cycles
  for (const { rate, hertz } of cases) {
    const what = hertz + ' Hz at ' + rate + ' Hz';
    const samples = await renderOffline(rate, kSkip + kSize, [{ hertz, start: 0, end: kSkip + kSize }]);
    // A 4-term Blackman-Harris window keeps the harmonics' own leakage near -92 dB.
    const re = new Float64Array(kSize);
    const im = new Float64Array(kSize);
    for (let i = 0; i < kSize; ++i) {
      const x = (2 * Math.PI * i) / kSize;
      re[i] = samples[kSkip + i] * (0.35875 - 0.48829 * Math.cos(x) + 0.14128 * Math.cos(2 * x) - 0.01168 * Math.cos(3 * x));
    }
    fourier(re, im);
    const binHertz = rate / kSize;
    const lobeHertz = 5 * binHertz;  // half the window's main lobe, and some
    const cutoff = Math.min(20000, rate / 2);
    let fundamental = 0;
    let alias = { magnitude: 0, hertz: 0 };
    let above = { magnitude: 0, hertz: 0 };
    for (let bin = 1; bin < kSize / 2; ++bin) {
      const frequency = bin * binHertz;
      const magnitude = Math.hypot(re[bin], im[bin]);
      const nearest = Math.round(frequency / hertz) * hertz;
      if (Math.abs(frequency - hertz) <= lobeHertz) {
        fundamental = Math.max(fundamental, magnitude);
      } else if (nearest === 0 || Math.abs(frequency - nearest) > lobeHertz) {
        if (magnitude > alias.magnitude) alias = { magnitude, hertz: frequency };
      }
      if (frequency > cutoff + lobeHertz && magnitude > above.magnitude) above = { magnitude, hertz: frequency };
    }
    const decibels = (m) => 20 * Math.log10(m / fundamental);
    assert.ok(fundamental > 0, what + ' sounds');
    assert.ok(decibels(alias.magnitude) <= -60, what + ': ' + decibels(alias.magnitude).toFixed(1) +
      ' dB at ' + alias.hertz.toFixed(0) + ' Hz, no harmonic');
    assert.ok(decibels(above.magnitude) <= -60, what + ': ' + decibels(above.magnitude).toFixed(1) +
      ' dB at ' + above.hertz.toFixed(0) + ' Hz, above the cutoff');
  }
});
