/*
 * Builds a cursor address, adding a line feed when the view has no row left below the text.
 */
#include "terminal/prompt_placement.h"

namespace terminal {

std::string promptPlacement(const TerminalCaps& caps, const console::Screen& screen, const View& view) {
  if (view.line.rows > 0) return caps.cursorTo(view.rows(), 1) + "\n";
  int firstRow = view.main.gridRow;
  int last = lastTextRow(screen);
  if (last < firstRow) return caps.cursorTo(1, 1);
  // Grid row to window row, capped: firstRow 5, 10 rows and last 20 give min(16, 10) = 10, hence
  // the line feed.
  int lastShown = std::min(last - firstRow + 1, view.main.rows);  // on the window
  if (lastShown < view.main.rows) return caps.cursorTo(lastShown + 1, 1);
  return caps.cursorTo(lastShown, 1) + "\n";
}

}  // namespace terminal
