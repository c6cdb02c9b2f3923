#pragma once
// Screen rows as UTF-8 text, so that a failing check shows what a player
// would see.

#include <ostream>
#include <string>

#include "console/glyphs.h"
#include "console/screen.h"

namespace console {

// The cells of a row from a column on, as UTF-8, trailing blanks dropped.
inline std::string trimmedRowUtf8(const Screen& screen, int row, int fromCol = 1) {
  int last = Screen::kCols;
  while (last >= fromCol && screen.at(row, last).ch == ' ') --last;
  std::string out;
  for (int col = fromCol; col <= last; ++col) out += glyphs::utf8Of(screen.at(row, col).ch);
  return out;
}

// A code-page text as UTF-8.
inline std::string asUtf8(std::string_view text) {
  std::string out;
  for (char c : text) out += glyphs::utf8Of(static_cast<unsigned char>(c));
  return out;
}

struct CursorAt {
  int row = 0;
  int col = 0;
  friend bool operator==(const CursorAt&, const CursorAt&) = default;
};

inline CursorAt cursorOf(const Screen& screen) { return {screen.cursorRow(), screen.cursorCol()}; }

inline std::ostream& operator<<(std::ostream& os, const CursorAt& c) {
  return os << "(row " << c.row << ", col " << c.col << ")";
}

}  // namespace console
