#pragma once
// app/ holds the program's entries (the terminal's and the browser's), the
// command line and the clocks.
//
// One run of the game over the platform's pieces, the same in every entry.

#include <functional>
#include <string>

#include "console/clock.h"
#include "console/terminal.h"
#include "console/tone_generator.h"
#include "game/game_state.h"

namespace app {

// What an entry may follow of a run: the game's state from before the title
// (it lives until playGame returns), and the state, status and whether the
// run failed once the terminal has been handed back.
struct PlayHooks {
  std::function<void(const game::GameState&)> started;
  std::function<void(const game::GameState&, int status, bool failed)> ended;
  // At every "команда" prompt: the player's whereabouts in words (UTF-8) and cell.
  std::function<void(const std::string& words, int row, int col)> atCommandPrompt;
};

// Builds the console (screen, line reader, tune player) over the terminal,
// the tone generator and the clock, runs the game until it stops and hands
// the terminal back with the final screen. Returns the exit status; a
// failure other than the game's own stop is described in `error`.
int playGame(console::Terminal& terminal, console::ToneGenerator& generator, console::Clock& clock, std::string& error,
             const PlayHooks& hooks = {});

}  // namespace app
