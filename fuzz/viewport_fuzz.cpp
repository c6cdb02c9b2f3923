// The view of a window smaller than the grid, over random screens and
// window sizes from the smallest the game plays in up to the grid's own.
// The input picks the window's size (which may change between frames) and
// the changes of each frame; a green "@" stands for the player.
//
// After every frame: the view lies inside the grid and fills exactly the
// window's rows and columns; the cursor, where it is shown, and the player
// are on the window; a screen that fits the window is shown whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/glyphs.h"
#include "console/screen.h"
#include "terminal/viewport.h"
#include "tests/emulator/random_frames.h"

namespace {

using console::Screen;
using terminal::View;
using terminal::ViewBand;

void check(bool holds) {
  if (!holds) std::abort();
}

void checkBand(const ViewBand& band, int cols) {
  check(band.rows >= 0);
  if (band.rows == 0) return;
  check(band.gridRow >= 1 && band.gridRow + band.rows - 1 <= Screen::kRows);
  check(band.gridCol >= 1 && band.gridCol + cols - 1 <= Screen::kCols);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  terminal::emulator::ByteChooser choose(data, size);
  terminal::Viewport viewport;
  Screen screen;
  int cols = terminal::kMinWindowCols + static_cast<int>(choose.below(Screen::kCols - terminal::kMinWindowCols + 4));
  int rows = terminal::kMinWindowRows + static_cast<int>(choose.below(Screen::kRows - terminal::kMinWindowRows + 4));
  for (int frame = 1; !choose.exhausted() && frame <= 64; ++frame) {
    for (unsigned n = 1 + choose.below(4); n > 0; --n) {
      if (choose.below(6) == 0) {
        // The player somewhere, as the map draws it.
        screen.setColor(2);
        screen.locate(static_cast<std::int16_t>(1 + choose.below(Screen::kRows)),
                      static_cast<std::int16_t>(1 + choose.below(Screen::kCols)));
        screen.print("@", false);
      } else {
        terminal::emulator::randomChange(screen, choose);
      }
    }
    if (choose.below(8) == 0) {
      cols = terminal::kMinWindowCols + static_cast<int>(choose.below(Screen::kCols - terminal::kMinWindowCols + 4));
      rows = terminal::kMinWindowRows + static_cast<int>(choose.below(Screen::kRows - terminal::kMinWindowRows + 4));
      if (choose.below(2) == 0) viewport.reset();
    }
    const View view = viewport.follow(screen, cols, rows);
    check(view.cols == std::min(cols, Screen::kCols));
    check(view.rows() == std::min(rows, Screen::kRows));
    check(view.line.rows == 0 || view.line.rows == 1);
    checkBand(view.main, view.cols);
    checkBand(view.line, view.cols);
    if (screen.cursorVisible()) check(view.shows(screen.cursorRow(), screen.visibleCursorCol()));
    // A screen whose text, cursor and all, fits the window is shown whole.
    int top = Screen::kRows + 1, bottom = 0, left = Screen::kCols + 1, right = 0;
    auto add = [&](int row, int col) {
      top = std::min(top, row);
      bottom = std::max(bottom, row);
      left = std::min(left, col);
      right = std::max(right, col);
    };
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int col = 1; col <= Screen::kCols; ++col) {
        const auto& cell = screen.at(row, col);
        bool shows = console::backgroundOf(cell.attr) != 0 ||
                     (!console::glyphs::isBlank(cell.ch) &&
                      console::foregroundOf(cell.attr) != console::backgroundOf(cell.attr));
        if (shows) add(row, col);
      }
    }
    if (screen.cursorVisible()) add(screen.cursorRow(), screen.visibleCursorCol());
    if (bottom > 0 && bottom - top + 1 <= view.rows() && right - left + 1 <= view.cols) {
      check(view.shows(top, left) && view.shows(bottom, right));
    }
    // The first green "@" is the player.
    bool seen = false;
    for (int row = 1; row <= Screen::kRows && !seen; ++row) {
      for (int col = 1; col <= Screen::kCols && !seen; ++col) {
        const auto& cell = screen.at(row, col);
        if (cell.ch == '@' && console::foregroundOf(cell.attr) == 2) {
          seen = true;
          check(view.shows(row, col));
        }
      }
    }
  }
  return 0;
}
