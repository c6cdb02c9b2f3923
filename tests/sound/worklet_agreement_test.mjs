// The page's worklet and the native synthesizer give the same samples for
// one table of requests: every octave, the highest notes, tones on both
// sides of the harmonics' cutoff and of half the sample rate, joins without
// a gap, silences, and a rate where half the sample rate lies under the
// cutoff. Either side's constants (level, cutoff, harmonics) or rendering
// changed alone fails here.
//
//   node tests/sound/worklet_agreement_test.mjs SYNTH_SAMPLES
//
// SYNTH_SAMPLES is the native program (tests/sound/synth_samples.cpp); the
// worklet runs under node, in a context that stands in for the audio
// thread, in blocks of 128 frames as a browser renders them.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';

const here = path.dirname(new URL(import.meta.url).pathname);
const workletSource = fs.readFileSync(path.join(here, '..', '..', 'web', 'tone_worklet.js'), 'utf8');
const synthSamples = process.argv[2];
const kBlock = 128;
const kTolerance = 1e-6;

// Requests one after another from position 0: [hertz, length, silence after].
function table(rate, tones) {
  const requests = [];
  let position = 0;
  for (const [hertz, length, gap] of tones) {
    requests.push({ hertz, start: position, end: position + length });
    position += length + gap;
  }
  return requests;
}

const octaves = [];
for (let octave = 0; octave <= 7; ++octave) octaves.push([Math.round(32.703 * 2 ** octave), 600, octave % 2 ? 0 : 77]);

const cases = [
  // Every octave's C, joined or apart; the highest notes the game plays and
  // beyond; a tone too low for all its harmonics.
  { rate: 48000, tones: [...octaves, [15, 900, 0], [4186, 500, 0], [7902, 500, 13], [12000, 300, 0]] },
  // Either side of the 20 kHz cutoff: 4000 Hz has its fifth harmonic at 20 kHz
  // exactly, 6666 Hz its third under it, 6667 Hz its third just over it; a
  // tone at half the rate is silent, and the phase waits through it.
  { rate: 48000, tones: [[4000, 700, 0], [6666, 700, 0], [6667, 700, 0], [24000, 200, 0], [23999, 300, 41], [440, 1000, 0]] },
  // Half of 22050 under the cutoff.
  { rate: 22050, tones: [[440, 800, 0], [3675, 600, 5], [3676, 600, 0], [11025, 100, 0], [11024, 300, 0]] },
];

// The worklet's output: its processor made with the requests known from the
// start, as for an offline rendering.
function workletRender(rate, requests) {
  let processor = null;
  const context = {
    sampleRate: rate,
    currentFrame: 0,
    AudioWorkletProcessor: class {
      constructor() {
        this.port = { postMessage() {}, onmessage: null };
      }
    },
    registerProcessor(name, processorClass) {
      processor = new processorClass({ processorOptions: { requests } });
    },
  };
  vm.runInNewContext(workletSource, context);
  const length = requests[requests.length - 1].end;
  const out = new Float32Array(Math.ceil(length / kBlock) * kBlock);
  for (let first = 0; first < out.length; first += kBlock) {
    context.currentFrame = first;
    const block = new Float32Array(kBlock);
    processor.process([], [[block]]);
    out.set(block, first);
  }
  return out.subarray(0, length);
}

function nativeRender(rate, requests) {
  const input = [String(rate), ...requests.map((r) => `${r.hertz} ${r.start} ${r.end}`)].join('\n') + '\n';
  const text = execFileSync(synthSamples, { input, maxBuffer: 64 << 20 }).toString();
  return text.trim().split('\n').map(Number);
}

test('the worklet renders the native synthesizer\'s samples', () => {
  assert.ok(synthSamples, 'usage: worklet_agreement_test.mjs SYNTH_SAMPLES');
  for (const { rate, tones } of cases) {
    const requests = table(rate, tones);
    const page = workletRender(rate, requests);
    const native = nativeRender(rate, requests);
    assert.equal(page.length, native.length, `${rate} Hz: sample count`);
    let loudest = 0;
    for (let i = 0; i < page.length; ++i) {
      loudest = Math.max(loudest, Math.abs(native[i]));
      const difference = Math.abs(page[i] - native[i]);
      if (difference > kTolerance) {
        const request = requests.find((r) => r.start <= i && i < r.end);
        assert.fail(`${rate} Hz, sample ${i} (${request ? request.hertz + ' Hz' : 'silence'}): ` +
                    `page ${page[i]}, native ${native[i]}`);
      }
    }
    assert.ok(loudest > 0.2, `${rate} Hz: the table sounds at all (loudest ${loudest})`);
  }
});
