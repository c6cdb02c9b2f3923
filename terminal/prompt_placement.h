#pragma once
// Where the terminal's cursor goes when the game hands it back: to column 1
// of the row after the last one that shows text, so that the shell writes
// under the final screen instead of over it. Where that row is past the
// last one the game addresses, a line feed from the last text row moves
// there, scrolling the window by one line where that row is its last.
// Only the terminal's cursor moves; the grid keeps its own.

#include <string>

#include "console/screen.h"
#include "terminal/terminal_caps.h"
#include "terminal/viewport.h"

namespace terminal {

// `view` is what the window shows of the grid; one whose last row shows the
// line being typed has the prompt under that row. To be written with output
// processing off, where a line feed only moves down.
std::string promptPlacement(const TerminalCaps& caps, const console::Screen& screen, const View& view);

}  // namespace terminal
