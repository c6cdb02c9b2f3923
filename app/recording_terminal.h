#pragma once
// A terminal that shows the game on another one and keeps a recording of
// what it showed: every frame, bell and the final screen, and markers for
// the player's name and each move.

#include <string>

#include "app/game_recorder.h"
#include "console/terminal.h"
#include "game/game_state.h"

namespace app {

class RecordingTerminal final : public console::Terminal {
 public:
  RecordingTerminal(console::Terminal& shown, GameRecorder& recorder) : shown_(shown), recorder_(recorder) {}

  // The game whose name and moves are marked; read at every frame.
  void follow(const game::GameState& state) { state_ = &state; }

  void present(const console::Screen& screen) override;
  console::Key readKey() override { return shown_.readKey(); }
  void discardTypeahead() override { shown_.discardTypeahead(); }
  void beep() override;
  void restore(const console::Screen& screen) override;

 private:
  void markChanges();

  console::Terminal& shown_;
  GameRecorder& recorder_;
  const game::GameState* state_ = nullptr;
  std::string markedName_;
  float markedMoves_ = 0;
};

// The name in UTF-8, as a watcher's list shows it.
std::string utf8Name(const console::Text& name);

}  // namespace app
