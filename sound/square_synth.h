#pragma once
// A band-limited square wave, summed from its odd harmonics below the
// cutoff: nothing lies above half the sample rate, so nothing folds back
// into the audible band. The phase runs on from one tone to the next and
// stands still in a silence, so a tone never restarts in mid-cycle with a
// click. Rendering allocates nothing and takes no lock.

#include <array>
#include <span>

namespace sound {

class SquareSynth {
 public:
  // Harmonics stop below this frequency, or below half the sample rate
  // where that is lower: above it nobody hears them, and a resampler on
  // the way to the device has room to work.
  static constexpr double kCutoffHertz = 20000.0;
  // Enough odd harmonics for every tone from about 20 Hz up.
  static constexpr int kMaxHarmonics = 512;
  // The ideal square's level on every sound path: -12 dBFS.
  static constexpr float kLevel = 0.25f;

  // amplitude: the level of the ideal square the harmonics sum to.
  SquareSynth(int sampleRate, float amplitude);

  // out.size() samples of a tone (hertz 0: silence) into out. A tone at or
  // above half the sample rate cannot be formed: it stays silent.
  void render(int hertz, std::span<float> out);

  int sampleRate() const { return sampleRate_; }
  // Odd harmonics summed for a tone, 0 for one that stays silent.
  int harmonicsOf(int hertz) const;

 private:
  int sampleRate_;
  float amplitude_;
  double phase_ = 0.0;  // position in the cycle, 0 to 1; high half first
  // The weight of each odd harmonic: 4 / (pi k) for k = 1, 3, 5, ...
  std::array<double, kMaxHarmonics> weights_;
};

}  // namespace sound
