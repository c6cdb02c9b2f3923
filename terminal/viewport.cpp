#include "terminal/viewport.h"

#include <algorithm>
#include <optional>

#include "console/glyphs.h"

namespace terminal {

using console::backgroundOf;
using console::Cell;
using console::foregroundOf;

namespace {

// The player's mark on the village map: a green "@" (the governor's is yellow).
constexpr std::uint8_t kPlayerChar = '@';
constexpr int kPlayerColor = 2;

bool cellShows(const Cell& cell) {
  if (backgroundOf(cell.attr) != 0) return true;
  return !console::glyphs::isBlank(cell.ch) && foregroundOf(cell.attr) != backgroundOf(cell.attr);
}

// A rectangle of grid cells; empty until something is added.
struct Box {
  int top = 0;
  int bottom = -1;
  int left = 0;
  int right = -1;

  bool empty() const { return bottom < top; }
  int height() const { return empty() ? 0 : bottom - top + 1; }
  int width() const { return empty() ? 0 : right - left + 1; }
  void add(int row, int firstCol, int lastCol) {
    if (empty()) {
      top = bottom = row;
      left = firstCol;
      right = lastCol;
      return;
    }
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    left = std::min(left, firstCol);
    right = std::max(right, lastCol);
  }
  void add(const Box& other) {
    if (other.empty()) return;
    add(other.top, other.left, other.right);
    add(other.bottom, other.left, other.right);
  }
  bool fits(int rows, int cols) const { return height() <= rows && width() <= cols; }
};

// Everything that shows, leaving out one row (0: none).
Box contentBox(const Screen& screen, int leftOut) {
  Box box;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (row == leftOut) continue;
    int first = 0;
    int last = 0;
    for (int col = 1; col <= Screen::kCols; ++col) {
      if (!cellShows(screen.at(row, col))) continue;
      if (first == 0) first = col;
      last = col;
    }
    if (first != 0) box.add(row, first, last);
  }
  return box;
}

Box playerBox(const Screen& screen) {
  Box box;
  for (int row = 1; row <= Screen::kRows && box.empty(); ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = screen.at(row, col);
      if (cell.ch == kPlayerChar && foregroundOf(cell.attr) == kPlayerColor) {
        box.add(row, col, col);
        break;
      }
    }
  }
  return box;
}

// The cursor and the line typed before it: from the first cell of its row
// that shows anything, or from the cursor, cut to the `cols` before it.
Box lineBox(const Screen& screen, int cols) {
  Box box;
  if (!screen.cursorVisible()) return box;
  const int row = screen.cursorRow();
  const int col = screen.visibleCursorCol();
  int start = col;
  for (int c = 1; c < col; ++c) {
    if (cellShows(screen.at(row, c))) {
      start = c;
      break;
    }
  }
  box.add(row, std::max(start, col - cols + 1), col);
  return box;
}

// The first grid position shown, for `size` positions out of `total`, so
// that `first` to `last` (which fit) are shown: `previous` where it does,
// else `preferred` moved as little as needed.
int place(int previous, int preferred, int first, int last, int size, int total) {
  int lowest = std::max(1, last - size + 1);
  int highest = std::min(first, total - size + 1);
  if (highest < lowest) return std::clamp(preferred, 1, total - size + 1);  // does not fit: never reached
  if (previous >= lowest && previous <= highest) return previous;
  return std::clamp(preferred, lowest, highest);
}

// One axis of a band of `size` positions: where it starts so that `must`
// (first to last, 0 when empty) is shown, and `want` too where both fit.
int placeAxis(int previous, int mustFirst, int mustLast, int wantFirst, int wantLast, bool followsPlayer, int size,
              int total) {
  int first = mustFirst;
  int last = mustLast;
  if (wantFirst != 0) {
    int wholeFirst = first == 0 ? wantFirst : std::min(first, wantFirst);
    int wholeLast = first == 0 ? wantLast : std::max(last, wantLast);
    if (wholeLast - wholeFirst + 1 <= size) {
      first = wholeFirst;
      last = wholeLast;
    }
  }
  if (first == 0) return place(followsPlayer ? previous : 1, 1, 1, 1, size, total);
  if (followsPlayer) return place(previous, mustFirst - size / 2, first, last, size, total);
  // A text screen as far up and left as it can be.
  return place(1, wantFirst != 0 ? wantFirst : first, first, last, size, total);
}

// A band of `rows` x `cols` that shows `must`, and `want` too along each
// axis where both fit. A band that shows the player moves on from where it
// was, and centres the player when it has to move; any other shows its
// text from the top-left.
ViewBand placeBand(const ViewBand& previous, const Box& must, const Box& want, bool followsPlayer, int rows, int cols) {
  ViewBand band;
  band.rows = rows;
  band.gridRow = placeAxis(previous.gridRow, must.empty() ? 0 : must.top, must.bottom, want.empty() ? 0 : want.top,
                           want.bottom, followsPlayer, rows, Screen::kRows);
  band.gridCol = placeAxis(previous.gridCol, must.empty() ? 0 : must.left, must.right, want.empty() ? 0 : want.left,
                           want.right, followsPlayer, cols, Screen::kCols);
  return band;
}

}  // namespace

View Viewport::follow(const Screen& screen, int windowCols, int windowRows) {
  View view;
  const int cols = windowCols > 0 ? std::min(windowCols, Screen::kCols) : Screen::kCols;
  const int rows = windowRows > 0 ? std::min(windowRows, Screen::kRows) : Screen::kRows;
  view.cols = cols;
  view.bottomIsWindowEnd = windowRows > 0 && windowRows <= Screen::kRows;
  view.rightIsWindowEnd = windowCols > 0 && windowCols <= Screen::kCols;
  if (rows == Screen::kRows && cols == Screen::kCols) {
    last_ = view;
    return view;
  }

  const Box player = playerBox(screen);
  const Box line = lineBox(screen, cols);
  Box must = player;
  must.add(line);
  Box everything = contentBox(screen, 0);
  everything.add(must);
  const bool followsPlayer = !player.empty();
  // Only a view that followed the player too is one to move on from.
  const View previous = followedPlayer_ && followsPlayer ? last_ : View{};
  followedPlayer_ = followsPlayer;

  // The screen whole, or the rest of it above the line being typed.
  // The row that gets the window's last row to itself: the line's, for a
  // player too far from it for one window onto both; for a text screen too
  // tall for the window, its last row (the line, or a status row under the
  // text), when the rest of it fits above.
  int ownRow = 0;
  Box rest;
  if (rows >= 2 && followsPlayer && !line.empty() && !must.fits(rows, cols)) {
    ownRow = line.top;
  } else if (rows >= 2 && !followsPlayer && everything.height() > rows) {
    rest = contentBox(screen, everything.bottom);
    if (!line.empty() && line.top != everything.bottom) rest.add(line);
    if (!rest.empty() && rest.height() <= rows - 1 && rest.bottom < everything.bottom) ownRow = everything.bottom;
  }

  if (ownRow == 0) {
    view.main = placeBand(previous.main, must, everything, followsPlayer, rows, cols);
  } else {
    Box mainMust = player;
    if (!line.empty() && line.top != ownRow) mainMust.add(line);
    view.main = placeBand(previous.main, mainMust, rest, followsPlayer, rows - 1, cols);
    // The row's own text from its start, with the line being typed where it is on it.
    Box own;
    if (!line.empty() && line.top == ownRow) own = line;
    const int previousCol = previous.line.rows > 0 ? previous.line.gridCol : 1;
    view.line.rows = 1;
    view.line.gridRow = ownRow;
    view.line.gridCol = own.empty() ? 1 : place(previousCol, 1, own.left, own.right, cols, Screen::kCols);
  }
  last_ = view;
  return view;
}

bool rowShowsAnything(const Screen& screen, int row) {
  for (int col = 1; col <= Screen::kCols; ++col) {
    if (cellShows(screen.at(row, col))) return true;
  }
  return false;
}

int lastTextRow(const Screen& screen) {
  for (int row = Screen::kRows; row >= 1; --row) {
    if (rowShowsAnything(screen, row)) return row;
  }
  return 0;
}

}  // namespace terminal
