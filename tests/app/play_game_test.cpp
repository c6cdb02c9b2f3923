#include "app/play_game.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>

#include "console/cp866.h"
#include "tests/support/golden_screen.h"
#include "tests/support/recording_tone_generator.h"

namespace app {
namespace {

using console::Key;
using console::KeyCode;

// A terminal that hands out the scripted keys and then fails as a lost
// terminal does; it keeps the screen it was handed back.
class ScriptedTerminal final : public console::Terminal {
 public:
  explicit ScriptedTerminal(std::deque<Key> keys) : keys_(std::move(keys)) {}

  void present(const console::Screen&) override { ++presents; }
  Key readKey() override {
    if (keys_.empty()) throw std::runtime_error("the terminal is gone");
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void discardTypeahead() override {}
  void beep() override {}
  void restore(const console::Screen& screen) override {
    ++restores;
    handedBack = console::visibleText(screen);
  }

  int presents = 0;
  int restores = 0;
  std::string handedBack;

 private:
  std::deque<Key> keys_;
};

class NoonClock final : public console::Clock {
 public:
  console::TimeOfDay timeOfDay() override { return {12, 0, 0, 0}; }
};

struct Outcome {
  int status = -1;
  std::string error;
};

Outcome play(ScriptedTerminal& terminal) {
  console::RecordingToneGenerator tones;
  NoonClock clock;
  Outcome run;
  run.status = playGame(terminal, tones, clock, run.error);
  return run;
}

TEST(PlayGame, AFailureEndsTheRunWithItsReasonAndTheTerminalHandedBack) {
  ScriptedTerminal terminal({});
  const Outcome run = play(terminal);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.error, "the terminal is gone");
  EXPECT_EQ(terminal.restores, 1);
  // The screen handed back is the one the game had drawn: the title.
  EXPECT_NE(terminal.handedBack.find("ЛЕСОГОРЬЕВКА"), std::string::npos) << terminal.handedBack;
}

TEST(PlayGame, TheGamesOwnStopIsNoFailure) {
  // Ctrl+C at the title, then the key that "Hit any key" asks for.
  ScriptedTerminal terminal({Key{KeyCode::Break, 0}, Key{KeyCode::Char, 'x'}});
  const Outcome run = play(terminal);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(terminal.restores, 1);
  EXPECT_GT(terminal.presents, 0);
}

}  // namespace
}  // namespace app
