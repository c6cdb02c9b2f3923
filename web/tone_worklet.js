// The page's square-wave renderer, on the audio thread. Requests arrive with
// their sample positions, worked out by the program on this clock; every
// sample is rendered at its position, so a request's length in samples is
// exactly what the program reckoned.
//
// The square is the native synthesizer's, sample for sample: its odd
// harmonics summed only below the cutoff, so nothing lies above half the
// sample rate and nothing folds back into the audible band. The phase runs
// on from one tone to the next and stands still in a silence, so a tone
// never restarts in mid-cycle with a click. tests/sound/worklet_agreement_test.mjs
// holds the two to the same samples, constants included.

const kAmplitude = 0.25;  // the ideal square's level: -12 dBFS
// Harmonics stop below this frequency, or below half the sample rate where
// that is lower.
const kCutoffHertz = 20000;
// Enough odd harmonics for every tone from about 20 Hz up.
const kMaxHarmonics = 512;

// The weight of each odd harmonic: 4 / (pi k) for k = 1, 3, 5, ...
const kWeights = new Float64Array(kMaxHarmonics);
for (let n = 0; n < kMaxHarmonics; ++n) kWeights[n] = 4 / (Math.PI * (2 * n + 1));

// Odd harmonics summed for a tone, 0 for one that stays silent: a tone at or
// above half the sample rate cannot be formed.
function harmonicsOf(hertz, rate) {
  const nyquist = rate / 2;
  if (!(hertz > 0) || hertz >= nyquist) return 0;
  const limit = Math.min(kCutoffHertz, nyquist);
  // Odd multiples k = 2n + 1 below the limit; the fundamental always.
  const count = Math.trunc((limit / hertz - 1) / 2) + 1;
  return Math.min(Math.max(count, 1), kMaxHarmonics);
}

class SquareTone extends AudioWorkletProcessor {
  constructor(options) {
    super();
    // Requests known when the node is made (an offline rendering) come along.
    const known = (options && options.processorOptions && options.processorOptions.requests) || [];
    this.queue = known.map((r) => ({ hertz: r.hertz, start: r.start, end: r.end, rendered: 0 }));
    this.phase = 0;  // position in the cycle, 0 to 1; high half first
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.stop) {
        // Silenced: what was still queued is reported with what it sounded.
        for (const request of this.queue) this.finish(request);
        this.queue.length = 0;
      } else {
        this.queue.push({ hertz: message.hertz, start: message.start, end: message.end, rendered: 0 });
      }
    };
  }

  render(hertz, out, from, to) {
    const harmonics = harmonicsOf(hertz, sampleRate);
    if (harmonics === 0) {
      out.fill(0, from, to);
      return;
    }
    const step = hertz / sampleRate;
    let phase = this.phase;
    for (let i = from; i < to; ++i) {
      // sin(k a) for odd k by the recurrence s(k+2) = 2 cos(2a) s(k) - s(k-2).
      const sine = Math.sin(2 * Math.PI * phase);
      const twiceCos2 = 2 * (1 - 2 * sine * sine);
      let previous = -sine;  // sin(-a)
      let current = sine;
      let sum = 0;
      for (let n = 0; n < harmonics; ++n) {
        sum += kWeights[n] * current;
        const next = twiceCos2 * current - previous;
        previous = current;
        current = next;
      }
      out[i] = sum * kAmplitude;
      phase += step;
      if (phase >= 1) phase -= 1;
    }
    this.phase = phase;
  }

  // Tells the page what a finished request actually sounded, for its checks.
  finish(request) {
    this.port.postMessage({ hertz: request.hertz, start: request.start, end: request.end, rendered: request.rendered });
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const first = currentFrame;
    let i = 0;
    while (i < out.length) {
      const position = first + i;
      while (this.queue.length && this.queue[0].end <= position) this.finish(this.queue.shift());
      const request = this.queue[0];
      if (!request || request.start > position) {
        const stop = request ? Math.min(out.length, request.start - first) : out.length;
        out.fill(0, i, stop);
        i = stop;
        continue;
      }
      const stop = Math.min(out.length, request.end - first);
      this.render(request.hertz, out, i, stop);
      request.rendered += stop - i;
      i = stop;
    }
    const end = first + out.length;
    while (this.queue.length && this.queue[0].end <= end) this.finish(this.queue.shift());
    return true;
  }
}

registerProcessor('square-tone', SquareTone);
