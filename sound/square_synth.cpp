/*
 * Sums weighted odd harmonics of a sine into each sample. The constructor fixes the weights,
 * harmonicsOf decides how many a tone gets, and render adds them up, carrying the phase from one
 * call to the next.
 */
#include "sound/square_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

SquareSynth::SquareSynth(int sampleRate, float amplitude) : sampleRate_(sampleRate), amplitude_(amplitude) {
  for (int n = 0; n < kMaxHarmonics; ++n)
    weights_[static_cast<std::size_t>(n)] = 4.0 / (std::numbers::pi * (2 * n + 1));
}

int SquareSynth::harmonicsOf(int hertz) const {
  double nyquist = sampleRate_ / 2.0;
  if (hertz <= 0 || hertz >= nyquist) return 0;
  // At 48000 samples a second a 1000 Hz tone has the limit 20000: (20 - 1) / 2 truncates to 9, so
  // 10 harmonics, up to 19000 Hz.
  double limit = std::min(kCutoffHertz, nyquist);
  // Odd multiples k = 2n + 1 below the limit; the fundamental always.
  int count = static_cast<int>((limit / hertz - 1.0) / 2.0) + 1;
  return std::clamp(count, 1, kMaxHarmonics);
}

void SquareSynth::render(int hertz, std::span<float> out) {
  int harmonics = harmonicsOf(hertz);
  if (harmonics == 0) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  double step = static_cast<double>(hertz) / sampleRate_;
  for (float& sample : out) {
    double angle = 2.0 * std::numbers::pi * phase_;
    // sin(k a) for odd k by the recurrence s(k+2) = 2 cos(2a) s(k) - s(k-2).
    double sine = std::sin(angle);
    // cos(2a) is 1 - 2 sin(a)^2, so one sine call per sample serves all harmonics.
    double twiceCos2 = 2.0 * (1.0 - 2.0 * sine * sine);
    double previous = -sine;  // sin(-a)
    double current = sine;
    double sum = 0.0;
    for (int n = 0; n < harmonics; ++n) {
      sum += weights_[static_cast<std::size_t>(n)] * current;
      double next = twiceCos2 * current - previous;
      previous = current;
      current = next;
    }
    sample = static_cast<float>(sum * amplitude_);
    phase_ += step;
    // The step stays below 0.5, so one subtraction is enough.
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

}  // namespace sound
