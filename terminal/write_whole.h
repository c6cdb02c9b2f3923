#pragma once

#include <string_view>

namespace terminal {

// All of `bytes` to `fd`. A terminal that reads slowly, or a tty left
// non-blocking by the parent, makes the writer wait; false only where the
// terminal is gone (a hang-up or an error).
bool writeWhole(int fd, std::string_view bytes);

}  // namespace terminal
