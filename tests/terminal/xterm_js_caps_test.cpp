// The fixed capabilities of the page's terminal emulator: the sequences the
// presenter takes from them are those that xterm's own entry gives in 24-bit
// colour, and a frame written with them comes out as the emulator reads it.

#include "terminal/xterm_js_caps.h"

#include <gtest/gtest.h>

#include "terminal/presenter.h"
#include "tests/terminal/terminfo_entry.h"

namespace terminal {

using console::CursorShape;
using console::Screen;
namespace {

// LOAD_ENTRY_OR_SKIP can skip the test, so a pass on a machine without that terminfo entry may
// mean nothing was compared.
TEST(XtermJsCaps, AgreeWithXtermsEntryInTrueColourOnEverythingThePresenterWrites) {
  LOAD_ENTRY_OR_SKIP(entry, "xterm-256color", "truecolor");
  TerminalCaps fixed = xtermJsCaps();
  // Pinned to a constant as well as to the entry, so that the two cannot agree on some other
  // colour mode.
  EXPECT_EQ(fixed.colorMode, ColorMode::TrueColor);
  EXPECT_EQ(fixed.colorMode, entry.colorMode);
  // The index tells which alternative each side holds, a difference that comparing single codes
  // might not explain.
  EXPECT_EQ(fixed.attributeCodes.index(), entry.attributeCodes.index());
  EXPECT_EQ(fixed.codes().foreground, entry.codes().foreground);
  EXPECT_EQ(fixed.codes().bold, entry.codes().bold);
  EXPECT_EQ(fixed.codes().blink, entry.codes().blink);
  EXPECT_EQ(fixed.foregroundBold, entry.foregroundBold);
  EXPECT_EQ(fixed.foregroundColor, entry.foregroundColor);
  EXPECT_EQ(fixed.codes().background, entry.codes().background);
  EXPECT_EQ(fixed.backgroundColor, entry.backgroundColor);
  // The sequence depends on its arguments, so each cell of the grid is tried; ASSERT stops at the
  // first mismatch instead of reporting every cell.
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    for (int col = 1; col <= console::Screen::kCols; ++col) {
      ASSERT_EQ(fixed.cursorTo(row, col), entry.cursorTo(row, col)) << row << "," << col;
    }
  }
  EXPECT_EQ(fixed.cursorRight, entry.cursorRight);
  EXPECT_EQ(fixed.cursorLeft, entry.cursorLeft);
  EXPECT_EQ(fixed.cursorUp, entry.cursorUp);
  EXPECT_EQ(fixed.cursorDown, entry.cursorDown);
  EXPECT_EQ(fixed.carriageReturn, entry.carriageReturn);
  EXPECT_EQ(fixed.hideCursor, entry.hideCursor);
  EXPECT_EQ(fixed.cursorShape, entry.cursorShape);
  EXPECT_EQ(fixed.bottomRightScrolls, entry.bottomRightScrolls);
}

TEST(XtermJsCaps, FrameUsesThePcColoursAndTheInsertModeCursorShape) {
  Presenter presenter(xtermJsCaps());
  Screen screen;
  std::string out;
  // The first frame goes out before anything is drawn, and its output is dropped below, so the
  // expected string holds only what changed.
  presenter.present(screen, out);
  screen.locate(3, 5);
  screen.setColor(11);
  screen.print("A", false);
  screen.setCursorVisible(true);
  screen.setCursorShape(CursorShape::HalfBlock);
  out.clear();
  presenter.present(screen, out);
  // The move to 3,5 comes first, then colour 11 as 85,255,255 with no bold code, then the letter.
  // Printing it leaves the cursor at column 6, where the screen has it, so showing it needs no
  // second move.
  EXPECT_EQ(out, "\x1b[3;5H\x1b[38;2;85;255;255mA\x1b[?25h\x1b[1 q");
}

}  // namespace
}  // namespace terminal
