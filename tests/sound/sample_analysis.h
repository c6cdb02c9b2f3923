#pragma once
// Reading rendered samples back: where tones sound and at what pitch.

#include <cstddef>
#include <vector>

namespace sound {

struct Span {
  std::size_t begin;
  std::size_t end;
};

// Stretches of sound parted by at least 8 zero samples; a band-limited
// edge that falls on a sample makes a single zero inside a tone.
inline std::vector<Span> soundingSpans(const std::vector<float>& samples) {
  std::vector<Span> spans;
  std::size_t zeros = 8;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0.0f) {
      ++zeros;
      continue;
    }
    if (zeros >= 8) {
      spans.push_back({i, i + 1});
    } else {
      spans.back().end = i + 1;
    }
    zeros = 0;
  }
  return spans;
}

// From the first to the last upward zero crossing, placed between samples.
inline double measuredHertz(const std::vector<float>& samples, Span span, int sampleRate) {
  double first = -1, last = -1;
  int cycles = -1;
  for (std::size_t i = span.begin + 1; i < span.end; ++i) {
    if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
      double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
      if (first < 0) first = at;
      last = at;
      ++cycles;
    }
  }
  return cycles > 0 ? cycles * sampleRate / (last - first) : 0.0;
}

}  // namespace sound
