// The presenter's contract: whatever frames it is given, with forgets in
// between, a real VT emulator fed its bytes ends up showing the grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "terminal/presenter.h"
#include "tests/emulator/capability_sets.h"
#include "tests/emulator/emulated_terminal.h"
#include "tests/emulator/random_frames.h"
#include "tests/support/test_name.h"

namespace terminal {

using console::Screen;
namespace {

using emulator::CapabilitySet;
using emulator::EmulatedTerminal;
using emulator::SeededChooser;

// Each capability set's terminal, and the way a frame reaches it: the
// presenter's bytes fed to the emulator.
class PresenterOnEmulator : public ::testing::TestWithParam<CapabilitySet> {
 protected:
  void SetUp() override {
    std::string error;
    caps_ = emulator::loadCapabilitySet(GetParam(), error);
    if (!caps_) GTEST_SKIP() << error;
  }

  void show(Presenter& presenter, EmulatedTerminal& terminal, const Screen& screen) {
    bytes_.clear();
    presenter.present(screen, bytes_);
    terminal.feed(bytes_);
  }

  const TerminalCaps& caps() const { return *caps_; }
  std::string label() const { return GetParam().label; }

 private:
  std::optional<TerminalCaps> caps_;
  std::string bytes_;
};

TEST_P(PresenterOnEmulator, RandomFramesShowTheGrid) {
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    SeededChooser choose(seed);
    Presenter presenter(caps());
    EmulatedTerminal terminal;
    Screen screen;
    for (int frame = 1; frame <= 100; ++frame) {
      for (unsigned n = 1 + choose.below(6); n > 0; --n) emulator::randomChange(screen, choose);
      if (choose.below(12) == 0) {
        presenter.forget();
        terminal.disturb(choose);
      }
      show(presenter, terminal, screen);
      ASSERT_EQ(terminal.differences(screen, caps()), "") << label() << ", seed " << seed << ", frame " << frame;
    }
  }
}

// The grid's cells as a window with `view` shows them, on a grid of the
// window's own.
Screen windowOf(const Screen& grid, const View& view) {
  Screen window;
  int cursorRow = 0;
  int cursorCol = 0;
  for (int row = 1; row <= view.rows(); ++row) {
    const bool onLine = row > view.main.rows;
    const ViewBand& band = onLine ? view.line : view.main;
    const int gridRow = band.gridRow + (onLine ? 0 : row - 1);
    for (int col = 1; col <= view.cols; ++col) {
      const int gridCol = band.gridCol + col - 1;
      const console::Cell& cell = grid.at(gridRow, gridCol);
      window.setColor(
          static_cast<std::int16_t>(console::foregroundOf(cell.attr) + (console::blinks(cell.attr) ? 16 : 0)));
      window.locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
      window.putChar(cell.ch);
      // The line's own row has the cursor where the view shows that row twice.
      if (gridRow == grid.cursorRow() && gridCol == grid.visibleCursorCol()) {
        cursorRow = row;
        cursorCol = col;
      }
    }
  }
  window.setColor(7);
  window.locate(static_cast<std::int16_t>(std::max(cursorRow, 1)), static_cast<std::int16_t>(std::max(cursorCol, 1)));
  window.setCursorVisible(grid.cursorVisible() && cursorRow != 0);
  window.setCursorShape(grid.cursorShape());
  return window;
}

// A window smaller than the grid: the part the view shows, on the window's
// rows and columns, whatever the view does from frame to frame.
TEST_P(PresenterOnEmulator, RandomFramesThroughASmallerViewShowTheirPart) {
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    SeededChooser choose(seed);
    Presenter presenter(caps());
    Viewport viewport;
    EmulatedTerminal terminal;
    Screen screen;
    for (int frame = 1; frame <= 100; ++frame) {
      for (unsigned n = 1 + choose.below(6); n > 0; --n) emulator::randomChange(screen, choose);
      // The emulator's window is the grid's size: the view ends inside it.
      View view = viewport.follow(screen, 71, 20);
      view.bottomIsWindowEnd = view.rightIsWindowEnd = false;
      presenter.setView(view);
      show(presenter, terminal, screen);
      Screen expected = windowOf(screen, view);
      ASSERT_EQ(terminal.differences(expected, caps(), view.rows(), view.cols), "")
          << label() << ", seed " << seed << ", frame " << frame << ", view from row " << view.main.gridRow << " col "
          << view.main.gridCol << (view.line.rows > 0 ? " with the line's row" : "");
    }
  }
}

// The presenter compares only the rows whose marks are new: frames from
// several screens, and a screen given another's cells by a copy, still show
// exactly the grid.
TEST_P(PresenterOnEmulator, FramesOfSeveralScreensAndCopiesShowTheGrid) {
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    SeededChooser choose(seed);
    Presenter presenter(caps());
    EmulatedTerminal terminal;
    Screen screens[3];
    for (int frame = 1; frame <= 100; ++frame) {
      Screen& screen = screens[choose.below(3)];
      if (choose.below(4) == 0) {
        screen = screens[choose.below(3)];
      } else {
        for (unsigned n = 1 + choose.below(3); n > 0; --n) emulator::randomChange(screen, choose);
      }
      show(presenter, terminal, screen);
      ASSERT_EQ(terminal.differences(screen, caps()), "") << label() << ", seed " << seed << ", frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CapabilitySets, PresenterOnEmulator, ::testing::ValuesIn(emulator::capabilitySets()),
                         [](const ::testing::TestParamInfo<CapabilitySet>& param) {
                           return testing_support::testName(param.param.label);
                         });

}  // namespace
}  // namespace terminal
