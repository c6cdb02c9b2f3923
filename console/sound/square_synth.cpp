#include "console/sound/square_synth.h"

#include <algorithm>

namespace console::sound {
namespace {

// The correction that turns a hard step at phase 0 into a band-limited one;
// t is the phase, dt the phase step per sample.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

SquareSynth::SquareSynth(int sampleRate, float amplitude) : sampleRate_(sampleRate), amplitude_(amplitude) {}

void SquareSynth::render(int hertz, std::span<float> out) {
  // A tone at or above half the sample rate cannot be formed: it stays silent.
  if (hertz <= 0 || 2 * static_cast<std::int64_t>(hertz) >= sampleRate_) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  double dt = static_cast<double>(hertz) / sampleRate_;
  for (float& sample : out) {
    double fallPhase = phase_ + 0.5;
    if (fallPhase >= 1.0) fallPhase -= 1.0;
    double value = (phase_ < 0.5 ? 1.0 : -1.0) + polyBlep(phase_, dt) - polyBlep(fallPhase, dt);
    sample = static_cast<float>(value * amplitude_);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

void SquareSynth::render(const ToneTimeline& timeline, std::int64_t firstSample, std::span<float> out) {
  std::int64_t position = firstSample;
  while (!out.empty()) {
    auto stretch = timeline.stretchAt(position);
    auto count = static_cast<std::size_t>(std::min<std::int64_t>(stretch.end - position,
                                                                 static_cast<std::int64_t>(out.size())));
    render(stretch.hertz, out.first(count));
    out = out.subspan(count);
    position += static_cast<std::int64_t>(count);
  }
}

}  // namespace console::sound
