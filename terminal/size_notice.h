#pragma once
// What the player sees while the window is smaller than the game's screen:
// the size needed and the size there is, centred in the window as it is.

#include <string>

#include "terminal/terminal_caps.h"

namespace terminal {

// True when a window of `cols` x `rows` is large enough to play in (see
// kMinWindowCols). A size the terminal does not report (zero) is taken to
// be large enough.
bool windowFits(int cols, int rows);

// The bytes that clear the window and show the notice; plain text in the
// terminal's own colours, in UTF-8.
std::string sizeNotice(const TerminalCaps& caps, int cols, int rows);

}  // namespace terminal
