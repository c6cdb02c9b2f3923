#pragma once
// The tone generator of the browser page. The page's sound starts only
// after the player's first key; until then the tunes keep their timing in
// silence on the silent generator's clock. Once the page's audio runs,
// requests are laid out on its sample clock and handed to its square-wave
// renderer with their sample positions, so that durations and the end of
// a tune follow the samples actually played.

#include <cstdint>

#include "console/tone_generator.h"
#include "sound/silent_tone_generator.h"
#include "sound/tone_timeline.h"

namespace sound {

using console::ToneGenerator;

class WebToneGenerator final : public ToneGenerator {
 public:
  WebToneGenerator();
  ~WebToneGenerator() override;
  WebToneGenerator(const WebToneGenerator&) = delete;
  WebToneGenerator& operator=(const WebToneGenerator&) = delete;

  void tone(int hertz, int ticks) override;
  void silence(int ticks) override;
  int waitingCount() override;
  int ticksLeft() override;
  void waitBriefly() override;

 private:
  // Moves to the page's audio when it runs and the silent clock has no
  // request left, so that no request is split between the two clocks.
  void chooseClock();
  void add(int hertz, int ticks);
  std::int64_t now() const;

  SilentToneGenerator silent_;
  int sampleRate_ = 0;  // 0 while on the silent clock
  ToneTimeline timeline_{1};
};

}  // namespace sound
