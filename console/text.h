#pragma once
// The game's texts: code-page bytes, one byte a cell, converted to and from
// UTF-8 only at the terminal.

#include <string>

namespace console {

using Text = std::string;

}  // namespace console
