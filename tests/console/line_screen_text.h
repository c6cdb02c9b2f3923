#pragma once
// Screen rows as UTF-8 text, so that a failing check shows what a player
// would see.

#include <ostream>
#include <string>

#include "console/cp866.h"
#include "console/screen.h"

namespace console {

inline std::string toUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// The cells of a row from a column on, trailing blanks dropped.
inline std::string rowText(const Screen& screen, int row, int fromCol = 1) {
  int last = Screen::kCols;
  while (last >= fromCol && screen.at(row, last).ch == ' ') --last;
  std::string out;
  for (int col = fromCol; col <= last; ++col) out += toUtf8(cp866::kToUnicode[screen.at(row, col).ch]);
  return out;
}

// A code-page text as UTF-8.
inline std::string utf8(std::string_view text) {
  std::string out;
  for (char c : text) out += toUtf8(cp866::kToUnicode[static_cast<unsigned char>(c)]);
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
