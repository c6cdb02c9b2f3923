#pragma once
// A game on a scripted console, with helpers to run it until it stops and
// to look at cells and golden screens.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/cp866.h"
#include "game/game_state.h"
#include "tests/support/golden_screen.h"
#include "tests/support/scripted_console.h"

namespace game {

using namespace console::literals;

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    // The health label is the last text of a whole map drawing, and nothing
    // else writes it there.
    io.countPrints(23, 15, "Здоровье "_cp866);
    io.onPrompt([this](std::size_t) { drawingsAtPrompt.push_back(mapDrawings()); });
  }

  void startValues() { setStartValues(game.state); }
  // Whole map drawings so far.
  int mapDrawings() const { return io.countedPrints(); }

  // Types the lines, runs the code to its stop, returns the exit status
  // (1: the lines ran out at a prompt).
  int run(std::initializer_list<std::string_view> lines, const std::function<void()>& code) {
    io.lines(lines);
    return io.runUntilStop(code);
  }
  int runProgram(std::initializer_list<std::string_view> lines) {
    return run(lines, [this] { runGame(game); });
  }
  // The game started and the turn loop running, without title and menu.
  int runTurns(std::initializer_list<std::string_view> lines) {
    startValues();
    return run(lines, [this] {
      startGame(game);
      runTurnLoop(game);
    });
  }
  // The turn loop after the game start, with the state changed by the test.
  int runTurnsWith(const std::function<void(GameState&)>& change, std::initializer_list<std::string_view> lines) {
    startValues();
    return run(lines, [this, &change] {
      startGame(game);
      change(game.state);
      runTurnLoop(game);
    });
  }
  int runTurnsFrom(float row, float col, std::initializer_list<std::string_view> lines) {
    return runTurnsWith(
        [row, col](GameState& s) {
          s.playerRow = row;
          s.playerCol = col;
        },
        lines);
  }

  const console::Screen& screen() const { return io.screen; }
  const console::Screen& promptScreen(std::size_t line) const { return io.promptScreens().at(line); }

  static std::filesystem::path golden(const std::string& name) {
    return std::filesystem::path(LESO_GOLDEN_DIR) / (name + ".txt");
  }

  console::ScriptedConsole io;
  Io gameIo{io.screen, io.input, io.tunes, io.clock};
  Game game{gameIo};
  // Whole map drawings so far, each time a line was about to be typed.
  std::vector<int> drawingsAtPrompt;
};

// The code-page text at a cell run, for comparisons with "текст"_cp866.
inline std::string textAt(const console::Screen& screen, int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += static_cast<char>(screen.at(row, c).ch);
  return out;
}

inline int colourAt(const console::Screen& screen, int row, int col) {
  return console::foregroundOf(screen.at(row, col).attr);
}

// True when every cell of the run has this foreground.
inline bool runHasColour(const console::Screen& screen, int row, int col, int length, int colour) {
  for (int c = col; c < col + length; ++c) {
    if (colourAt(screen, row, c) != colour) return false;
  }
  return true;
}

}  // namespace game
