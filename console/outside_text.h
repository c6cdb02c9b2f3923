#pragma once
// A name that came from outside the program (TERM, an argument), as a
// message may show it on one line of a terminal: every byte that is no
// printable character (control bytes, escape sequences, C1 controls, bytes
// that are no valid UTF-8) written as \xNN, and a long one cut to its first
// kMaxShownCharacters characters with "…" after them.

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

inline constexpr std::size_t kMaxShownCharacters = 64;

std::string shownOutsideText(std::string_view text);

}  // namespace console
