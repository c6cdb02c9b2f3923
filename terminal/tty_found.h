#pragma once

#include <termios.h>

#include <optional>
#include <string>

#include "terminal/terminal_caps.h"

namespace terminal {

// What a program reads of the terminal before it takes the tty over: what
// the terminal can do, and its modes as found, to be handed back as found.
struct TtyFound {
  TerminalCaps caps;
  termios modes{};
};

// The terminal on standard input and output; nullopt, with the reason in
// error, where its type is unknown or its modes cannot be read.
std::optional<TtyFound> findTty(std::string& error);

}  // namespace terminal
