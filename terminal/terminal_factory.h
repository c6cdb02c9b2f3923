#pragma once
// terminal/ holds the real terminals behind the console's Terminal seam:
// the tty (terminfo capabilities, a presenter that writes only the changed
// cells, the key decoder, the signals) and the page's xterm.js terminal.
//
// The one place where the program's terminal backend is chosen.

#include <memory>
#include <string>

#include "console/terminal.h"

namespace terminal {

using console::Terminal;

// Takes over the terminal on standard input and output: raw keys, the
// alternate screen, the signal handlers that hand it back. Returns nothing,
// with a one-line reason in `error`, when there is no usable terminal.
std::unique_ptr<Terminal> openTerminal(std::string& error);

}  // namespace terminal
