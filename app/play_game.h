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

namespace app {

// Builds the console (screen, line reader, tune player) over the terminal,
// the tone generator and the clock, runs the game until it stops and hands
// the terminal back with the final screen. Returns the exit status; a
// failure other than the game's own stop is described in `error`. Where
// `atCommandPrompt` is given, it gets the player's whereabouts in words
// (UTF-8) and cell at every "команда" prompt.
int playGame(console::Terminal& terminal, console::ToneGenerator& generator, console::Clock& clock, std::string& error,
             const std::function<void(const std::string& words, int row, int col)>& atCommandPrompt = {});

}  // namespace app
