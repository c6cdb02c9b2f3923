// The page's square-wave renderer, on the audio thread. Requests arrive with
// their sample positions, worked out by the program on this clock; every
// sample is rendered at its position, so a request's length in samples is
// exactly what the program reckoned. The square is band-limited like the
// native one (PolyBLEP: edges smoothed over about two samples); its phase
// runs on from one tone to the next and stands still in a silence.

const kAmplitude = 0.25;

// The correction that turns a hard step at phase 0 into a band-limited one;
// t is the phase, dt the phase step per sample.
function polyBlep(t, dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

class SquareTone extends AudioWorkletProcessor {
  constructor(options) {
    super();
    // Requests known when the node is made (an offline rendering) come along.
    const known = (options && options.processorOptions && options.processorOptions.requests) || [];
    this.queue = known.map((r) => ({ hertz: r.hertz, start: r.start, end: r.end, rendered: 0 }));
    this.phase = 0;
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
    // A tone at or above half the sample rate cannot be formed: it stays silent.
    if (2 * hertz >= sampleRate) {
      out.fill(0, from, to);
      return;
    }
    const dt = hertz / sampleRate;
    let phase = this.phase;
    for (let i = from; i < to; ++i) {
      let fall = phase + 0.5;
      if (fall >= 1) fall -= 1;
      out[i] = ((phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) - polyBlep(fall, dt)) * kAmplitude;
      phase += dt;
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
