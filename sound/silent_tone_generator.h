#pragma once
// A tone generator without sound: it keeps the exact timing of every
// request on the steady clock, so tunes last as long as they would sound.

#include <chrono>

#include "console/tone_generator.h"
#include "sound/tone_timeline.h"

namespace sound {

using console::ToneGenerator;

class SilentToneGenerator final : public ToneGenerator {
 public:
  SilentToneGenerator();

  void tone(int hertz, int ticks) override;
  void silence(int ticks) override;
  int waitingCount() override;
  int ticksLeft() override;
  void waitBriefly() override;

  // Every request queued so far has ended.
  bool idle() const;

 private:
  // Microseconds since the generator was made.
  std::int64_t now() const;

  std::chrono::steady_clock::time_point start_;
  ToneTimeline timeline_;
};

}  // namespace sound
