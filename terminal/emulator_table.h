#pragma once
// The terminal emulators and multiplexers this program knows, in one table:
// how each makes itself known (TERM, and the variables it sets) and what it
// does beyond what its terminfo entry says. A terminal is identified once,
// and its colours, cursor shape, cursor colour and answers all come from the
// one row it matches.

#include <span>
#include <string_view>

#include "terminal/terminal_caps.h"

namespace terminal {

struct Emulator {
  std::string_view name;
  // How it is known: TERM starts with `termPrefix`, or `variable` is set
  // (to `value` where one is given; to a number of at least `minVersion`
  // where that is above 0). Empty where not used.
  std::string_view termPrefix;
  std::string_view variable;
  std::string_view value;
  int minVersion = 0;
  // The colours it shows where its entry claims fewer (Mono: none beyond).
  ColorMode colors = ColorMode::Mono;
  // Takes the cursor shape sequence (DECSCUSR) though its entry may not list it.
  bool shapesCursor = false;
  // Answers the question for the cursor shape (DECRQSS).
  bool answersShape = false;
  // Takes the cursor colour sequences (OSC 12) and answers their question.
  bool cursorColor = false;
  // A multiplexer or the console: variables inherited from the emulator
  // outside say nothing of what passes through, and its own entry speaks.
  bool ownEntrySpeaks = false;
};

// The first row of the table that the environment matches; a row that says
// nothing beyond the entry where none does.
const Emulator& identifyEmulator(const TerminalEnvironment& environment);

// Every variable the table looks at, besides TERM and COLORTERM.
std::span<const std::string_view> emulatorVariables();

}  // namespace terminal
