// Which grid rows a 24-row window shows, and where the prompt goes after
// the game.
#include "terminal/viewport.h"

#include <gtest/gtest.h>

#include "terminal/prompt_placement.h"
#include "tests/terminal/terminfo_entry.h"

namespace terminal {
namespace {

// The cursor is hidden so that only the text can decide which rows are shown; a visible cursor on
// row 25 would shift the window by itself.
Screen withText(int row, const char* text = "@") {
  Screen screen;
  screen.locate(static_cast<std::int16_t>(row), 9);
  screen.print(text, false);
  screen.setCursorVisible(false);
  return screen;
}

TEST(Viewport, A24RowWindowFollowsAnythingOnTheLastRow) {
  struct Case {
    const char* what;
    Screen screen;
    int windowRows;
    // Grid row at the top of the window, counted from 1: a 24-row window that must reach row 25
    // starts at 25 - 24 + 1 = 2.
    int firstRow;
  };
  Screen cursorBelow;
  cursorBelow.locate(25, 1);
  cursorBelow.setCursorVisible(true);
  // Differs from cursorBelow in visibility alone, so this pair of cases proves that a hidden
  // cursor does not move the window.
  Screen hiddenCursorBelow = cursorBelow;
  hiddenCursorBelow.setCursorVisible(false);
  const Case cases[] = {
      {"blank grid", Screen{}, 24, 1},
      {"text on row 24", withText(24), 24, 1},
      {"the player on row 25", withText(25), 24, 2},
      {"the cursor on row 25", cursorBelow, 24, 2},
      {"a hidden cursor on row 25", hiddenCursorBelow, 24, 1},
      {"row 25 in a window of 25", withText(25), 25, 1},
      {"row 25 in a window of unknown size", withText(25), 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstShownRow(c.screen, c.windowRows), c.firstRow) << c.what;
    // An unknown size, passed as 0, counts as the full 25 rows.
    EXPECT_EQ(shownRows(c.windowRows), c.windowRows == 24 ? 24 : 25) << c.what;
  }
}

TEST(Viewport, TextInTheColourOfItsBackgroundShowsNothing) {
  Screen screen;
  screen.setColor(0);
  screen.locate(25, 1);
  screen.print("wwww", false);
  EXPECT_FALSE(rowShowsAnything(screen, 25));
  // Rows count from 1, so 0 means that no row has visible text, although four characters were
  // printed.
  EXPECT_EQ(lastTextRow(screen), 0);
}

TEST(PromptPlacement, StartsUnderTheLastTextRow) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color");
  struct Case {
    const char* what;
    Screen screen;
    int windowRows;
    std::string expected;
  };
  // Expected positions are window rows, not grid rows: with text on row 25 and 24 rows, the window
  // starts at row 2, so the text sits on window row 24.
  const Case cases[] = {
      {"an empty screen", Screen{}, 25, caps.cursorTo(1, 1)},
      {"the death ending's two rows", withText(2), 25, caps.cursorTo(3, 1)},
      {"text on row 24", withText(24), 25, caps.cursorTo(25, 1)},
      // The last row of the window: a line feed from it scrolls by one.
      {"text on row 25", withText(25), 25, caps.cursorTo(25, 1) + "\n"},
      {"text on row 24 of a 24-row window", withText(24), 24, caps.cursorTo(24, 1) + "\n"},
      {"text on row 25 of a 24-row window", withText(25), 24, caps.cursorTo(24, 1) + "\n"},
      // A taller window: the line feed moves to row 26 without scrolling.
      {"text on row 25 of a 40-row window", withText(25), 40, caps.cursorTo(25, 1) + "\n"},
  };
  for (const auto& c : cases) {
    int first = firstShownRow(c.screen, c.windowRows);
    EXPECT_EQ(promptPlacement(caps, c.screen, first, c.windowRows), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace terminal
