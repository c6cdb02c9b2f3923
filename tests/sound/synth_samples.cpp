// The native square synthesizer's samples for a table of requests, for the
// page's worklet to be compared with (worklet_agreement_test.mjs).
//
//   synth_samples < requests
//
// The first line is the sample rate; each further line a request "hertz
// start end" in sample positions, in order and apart. Prints every sample
// from position 0 to the last end, one a line; between requests, silence,
// through which the phase stands still, as on the device.

#include <cstdio>
#include <iostream>
#include <span>
#include <vector>

#include "sound/square_synth.h"

int main() {
  int rate = 0;
  if (!(std::cin >> rate) || rate <= 0) {
    std::fprintf(stderr, "synth_samples: no sample rate\n");
    return 2;
  }
  sound::SquareSynth synth(rate, sound::SquareSynth::kLevel);
  std::vector<float> samples;
  int hertz = 0;
  long start = 0;
  long end = 0;
  while (std::cin >> hertz >> start >> end) {
    if (start < static_cast<long>(samples.size()) || end < start) {
      std::fprintf(stderr, "synth_samples: request at %ld out of order\n", start);
      return 2;
    }
    std::size_t at = samples.size();
    samples.resize(static_cast<std::size_t>(end));
    std::span<float> all(samples);
    synth.render(0, all.subspan(at, static_cast<std::size_t>(start) - at));
    synth.render(hertz, all.subspan(static_cast<std::size_t>(start)));
  }
  for (float sample : samples) std::printf("%.9g\n", static_cast<double>(sample));
  return 0;
}
