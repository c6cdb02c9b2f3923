/*
 * Turns the last text row into a window row and picks a cursor address or line feed.
 */
#include "terminal/prompt_placement.h"

#include "terminal/viewport.h"

namespace terminal {

// With firstRow 2 and last 20, lastShown is 19; text wholly above the view gives the top-left
// corner.
std::string promptPlacement(const TerminalCaps& caps, const console::Screen& screen, int firstRow, int windowRows) {
  int last = lastTextRow(screen);
  if (last < firstRow) return caps.cursorTo(1, 1);
  int lastShown = last - firstRow + 1;  // on the window
  if (lastShown < shownRows(windowRows)) return caps.cursorTo(lastShown + 1, 1);
  return caps.cursorTo(lastShown, 1) + "\n";
}

}  // namespace terminal
