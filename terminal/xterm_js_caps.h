#pragma once
// The capabilities of the browser page's terminal emulator, fixed in the
// program: it is always the same emulator, so there is no database to ask.

#include "terminal/terminal_caps.h"

namespace terminal {

// RGB colours of the PC palette, cursor shapes, no alternate screen (the
// page shows nothing but the game) and xterm's key sequences.
TerminalCaps xtermJsCaps();

}  // namespace terminal
