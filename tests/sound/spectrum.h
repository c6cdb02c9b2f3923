#pragma once
// The spectrum of a rendered tone: how far under its fundamental the
// strongest component lies that is no harmonic of it (an alias).

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "sound/square_synth.h"

namespace sound {

// An in-place radix-2 transform; size a power of two.
inline void fourier(std::vector<std::complex<double>>& data) {
  const std::size_t n = data.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
    for (std::size_t start = 0; start < n; start += length) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < length / 2; ++k) {
        auto even = data[start + k];
        auto odd = data[start + k + length / 2] * w;
        data[start + k] = even + odd;
        data[start + k + length / 2] = even - odd;
        w *= step;
      }
    }
  }
}

// The strongest component that is no multiple of the tone's frequency,
// in dB under the fundamental. A 4-term Blackman-Harris window keeps the
// leakage of the harmonics themselves near -92 dB.
inline double strongestNonHarmonicDecibels(int hertz, int sampleRate) {
  constexpr std::size_t kSize = 32768;
  std::vector<float> samples(kSize + 4096);
  SquareSynth(sampleRate, 0.25f).render(hertz, samples);
  std::vector<std::complex<double>> data(kSize);
  for (std::size_t i = 0; i < kSize; ++i) {
    double x = 2 * std::numbers::pi * static_cast<double>(i) / kSize;
    double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    data[i] = samples[i + 4096] * window;  // past the first cycles
  }
  fourier(data);
  const double binHertz = static_cast<double>(sampleRate) / kSize;
  const double lobeHertz = 5 * binHertz;  // half the window's main lobe, and some
  double fundamental = 0, strongest = 0;
  for (std::size_t bin = 1; bin < kSize / 2; ++bin) {
    double frequency = static_cast<double>(bin) * binHertz;
    double magnitude = std::abs(data[bin]);
    double nearest = std::round(frequency / hertz) * hertz;
    if (std::abs(frequency - hertz) <= lobeHertz) {
      fundamental = std::max(fundamental, magnitude);
    } else if (nearest == 0 || std::abs(frequency - nearest) > lobeHertz) {
      strongest = std::max(strongest, magnitude);
    }
  }
  return 20 * std::log10(strongest / fundamental);
}

// Every note of the frequency table: octave 6 in whole hertz, each lower
// octave halved with the last bit shifted out added back.
inline std::vector<int> everyNoteOfTheTable() {
  const int topOctave[] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
  std::vector<int> notes;
  for (int shift = 6; shift >= 0; --shift) {
    for (int hertz : topOctave) notes.push_back(shift == 0 ? hertz : (hertz >> shift) + ((hertz >> (shift - 1)) & 1));
  }
  return notes;
}

}  // namespace sound
