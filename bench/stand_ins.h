#pragma once

// The benchmarks' stand-ins for what the measured path does not include:
// tunes that take no time and a clock that always reads noon, so every run
// draws the same screens; and the game played over them.

#include "console/clock.h"
#include "console/key.h"
#include "console/line_input.h"
#include "console/program_stop.h"
#include "console/screen.h"
#include "console/tone_generator.h"
#include "console/tune_player.h"
#include "game/game_state.h"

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

// The game on `screen`, its keys from `keys`, played to its end; the status
// it ends with.
inline int playGame(console::Screen& screen, console::KeySource& keys) {
  console::LineInput input(screen, keys);
  NoTones tones;
  console::TunePlayer tunes(tones);
  NoonClock clock;
  game::Io io{screen, input, tunes, clock};
  try {
    game::runGame(io);
  } catch (const console::ProgramStop& stop) {
    return stop.status;
  }
  return 0;
}

}  // namespace bench
