/*
 * Runs the whole game with a soundless tone generator and a fixed clock behind the usual
 * interfaces, and turns either way of ending into a status.
 */
#include "game/quiet_play.h"

#include "console/clock.h"
#include "console/line_input.h"
#include "console/program_stop.h"
#include "console/tone_generator.h"
#include "console/tune_player.h"
#include "game/game_state.h"

namespace game {
namespace {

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
  // The duel's random numbers are reseeded from the time of day, so a fixed time makes them repeat
  // from run to run.
  console::TimeOfDay timeOfDay() override { return {12, 0, 0, 0}; }
};

}  // namespace

int playQuietly(console::Screen& screen, console::KeySource& keys) {
  console::LineInput input(screen, keys);
  NoTones tones;
  console::TunePlayer tunes(tones);
  NoonClock clock;
  Io io{screen, input, tunes, clock};
  try {
    runGame(io);
  } catch (const console::ProgramStop& stop) {
    return stop.status;
  }
  return 0;
}

}  // namespace game
