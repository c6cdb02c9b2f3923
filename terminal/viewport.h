#pragma once
// Which rows of the 25-row grid a window of 24 rows shows, and where the
// shell's prompt goes after the last screen: pure, from the grid alone.

#include "console/screen.h"

namespace terminal {

using console::Screen;

// True when the row shows anything: a character in a colour other than its
// background, or a background other than black.
bool rowShowsAnything(const Screen& screen, int row);

// The grid row shown on the window's first row: rows 1 to 24 while row 25
// is blank, rows 2 to 25 while anything stands there (the player, the
// cursor), so that neither is ever hidden. A window of 25 rows or more, or
// one whose size is unknown (0), shows the whole grid.
int firstShownRow(const Screen& screen, int windowRows);

// How many grid rows the window shows.
int shownRows(int windowRows);

// The last grid row that shows anything; 0 when none does.
int lastTextRow(const Screen& screen);

}  // namespace terminal
