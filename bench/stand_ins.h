#pragma once

// The benchmarks' stand-ins for what the measured path does not include:
// tunes that take no time and a clock that always reads noon, so every run
// draws the same screens.

#include "console/clock.h"
#include "console/tone_generator.h"

namespace bench {

class NoTones final : public console::ToneGenerator {
 public:
  void tone(int, int) override {}
  void silence(int) override {}
  int waitingCount() override { return 0; }
  int ticksLeft() override { return 0; }
  void waitBriefly() override {}
};

class NoonClock final : public console::Clock {
 public:
  console::TimeOfDay timeOfDay() override { return {12, 0, 0, 0}; }
};

}  // namespace bench
