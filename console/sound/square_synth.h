#pragma once
// A band-limited square wave (PolyBLEP): the edges are smoothed over about
// two samples, which keeps the aliases of the high notes far below the
// tone. The phase runs on from one tone to the next and stands still in a
// silence, so a tone never restarts in mid-cycle with a click.

#include <cstdint>
#include <span>

#include "console/sound/tone_timeline.h"

namespace console::sound {

class SquareSynth {
 public:
  SquareSynth(int sampleRate, float amplitude);

  // count samples of a tone (hertz 0: silence) into out.
  void render(int hertz, std::span<float> out);
  // The samples from firstSample on of what the timeline holds.
  void render(const ToneTimeline& timeline, std::int64_t firstSample, std::span<float> out);

  int sampleRate() const { return sampleRate_; }

 private:
  int sampleRate_;
  float amplitude_;
  double phase_ = 0.0;  // position in the cycle, 0 to 1; high half first
};

}  // namespace console::sound
