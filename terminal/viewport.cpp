/*
 * Places a window over the grid by scanning its cells for anything visible, with nothing kept
 * between calls: each answer comes from the arguments alone.
 */
#include "terminal/viewport.h"

#include "console/glyphs.h"

namespace terminal {

using console::backgroundOf;
using console::foregroundOf;

bool rowShowsAnything(const Screen& screen, int row) {
  for (int col = 1; col <= Screen::kCols; ++col) {
    const auto& cell = screen.at(row, col);
    if (backgroundOf(cell.attr) != 0) return true;
    if (!console::glyphs::isBlank(cell.ch) && foregroundOf(cell.attr) != backgroundOf(cell.attr)) return true;
  }
  return false;
}

int shownRows(int windowRows) { return windowRows > 0 && windowRows < Screen::kRows ? windowRows : Screen::kRows; }

int firstShownRow(const Screen& screen, int windowRows) {
  if (shownRows(windowRows) == Screen::kRows) return 1;
  bool cursorBelow = screen.cursorVisible() && screen.cursorRow() == Screen::kRows;
  // Anything on the last row, the cursor included, moves the view to the bottom: a 24-row window
  // then starts at 25 - 24 + 1 = 2.
  return cursorBelow || rowShowsAnything(screen, Screen::kRows) ? Screen::kRows - shownRows(windowRows) + 1 : 1;
}

int lastTextRow(const Screen& screen) {
  for (int row = Screen::kRows; row >= 1; --row) {
    if (rowShowsAnything(screen, row)) return row;
  }
  return 0;
}

}  // namespace terminal
