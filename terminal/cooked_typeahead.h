#pragma once
// Keys typed before the game took the terminal over (while an SSH session
// was being set up, say) already went through the line discipline of the
// modes the game found: there an Enter was turned into a line feed. They are
// read as they were typed, so an early Enter still means Enter.

#include <termios.h>

#include <string>
#include <string_view>

namespace terminal {

// The bytes as typed, given the modes they were processed under: a line
// feed is an Enter where those modes turned carriage returns into line feeds.
std::string asTyped(std::string_view cooked, const termios& modes);

// Reads what is waiting on `fd` right after it was switched to raw modes
// (all of it went through `modes`) and returns it as typed; nothing waits
// for more.
std::string takeCookedTypeahead(int fd, const termios& modes);

}  // namespace terminal
