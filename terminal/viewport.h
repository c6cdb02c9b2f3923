#pragma once
// Which part of the 80x25 grid a window smaller than the grid shows, and
// where. Pure: from the grid, the window's size and the view shown before.
//
// The view is a window onto the grid that always holds the player (the
// green "@" of the village map) and the cursor with the line being typed
// before it, and moves only when one of them would leave it; a screen whose
// text fits the window is shown whole. Where the player and the line being
// typed cannot both fit in one window onto the grid (a player on row 2 and
// the prompt on row 23 of a 20-row window, or far to the right of a narrow
// one), the window's last row shows the cursor's row on its own, from the
// start of the line, and the rows above it follow the player.

#include "console/screen.h"

namespace terminal {

using console::Screen;

// Grid rows `gridRow` to `gridRow + rows - 1`, from grid column `gridCol`
// on, on consecutive window rows from the window's first column.
struct ViewBand {
  int gridRow = 1;
  int gridCol = 1;
  int rows = Screen::kRows;
  friend bool operator==(const ViewBand&, const ViewBand&) = default;
};

struct View {
  int cols = Screen::kCols;  // window columns that show the grid
  ViewBand main;             // on window rows 1 to main.rows
  ViewBand line{1, 1, 0};    // on the next row, when it has one: the cursor's row
  // The view reaches the window's last row or column: erasing to the end of
  // the screen or of a row erases nothing outside the view.
  bool bottomIsWindowEnd = true;
  bool rightIsWindowEnd = true;

  int rows() const { return main.rows + line.rows; }
  // Whether the grid's cell is on the window (in either band).
  bool shows(int row, int col) const {
    auto in = [this, row, col](const ViewBand& band) {
      return row >= band.gridRow && row < band.gridRow + band.rows && col >= band.gridCol && col < band.gridCol + cols;
    };
    return in(main) || in(line);
  }
  friend bool operator==(const View&, const View&) = default;
};

// The smallest window the game plays in; the status row's counters and the
// lines of the hero's story still fit in it (the story up to a few letters).
constexpr int kMinWindowCols = 71;
constexpr int kMinWindowRows = 20;

class Viewport {
 public:
  // The view of `screen` for a window of `cols` x `rows` (0 where the
  // terminal does not tell): the whole grid in a window of 80x25 or more;
  // otherwise it moves on from the view chosen last.
  View follow(const Screen& screen, int cols, int rows);
  // Starts again from the grid's top-left corner (a new window size).
  void reset() {
    last_ = View{};
    followedPlayer_ = false;
  }

 private:
  View last_;
  bool followedPlayer_ = false;
};

// True when the row shows anything: a character in a colour other than its
// background, or a background other than black.
bool rowShowsAnything(const Screen& screen, int row);

// The last grid row that shows anything; 0 when none does.
int lastTextRow(const Screen& screen);

}  // namespace terminal
