// Which part of the grid a window smaller than it shows, and where the
// prompt goes after the game.
#include "terminal/viewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/prompt_placement.h"
#include "tests/terminal/terminfo_entry.h"

namespace terminal {
namespace {

Screen withText(int row, const char* text = "@", int col = 9) {
  Screen screen;
  screen.locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
  screen.print(text, false);
  screen.setCursorVisible(false);
  return screen;
}

// A village-like screen: rows 2 to 22 full, the status row from column 15,
// the green player at (row, col) and the prompt with a typed line on row 23.
Screen villageWith(int row, int col, const char* typed = "dd") {
  Screen screen;
  screen.setColor(6);
  for (int r = 2; r <= 22; ++r) {
    screen.locate(static_cast<std::int16_t>(r), 1);
    screen.print(std::string(80, '*'), false);
  }
  screen.setColor(7);
  screen.locate(23, 15);
  screen.print("Здоровье 10", false);
  screen.setColor(2);
  screen.locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
  screen.print("@", false);
  screen.setColor(7);
  screen.locate(23, 1);
  screen.print(std::string("команда? ") + typed, false);
  screen.setCursorVisible(true);
  return screen;
}

std::string describe(const View& view) {
  std::string out = "rows " + std::to_string(view.main.gridRow) + "+" + std::to_string(view.main.rows) + " from col " +
                    std::to_string(view.main.gridCol);
  if (view.line.rows > 0) {
    out += ", line row " + std::to_string(view.line.gridRow) + " from col " + std::to_string(view.line.gridCol);
  }
  return out;
}

TEST(Viewport, AWindowOf24RowsFollowsAnythingOnTheLastRow) {
  struct Case {
    const char* what;
    Screen screen;
    int windowRows;
    int firstRow;
  };
  Screen cursorBelow;
  cursorBelow.locate(25, 1);
  cursorBelow.setCursorVisible(true);
  Screen hiddenCursorBelow = cursorBelow;
  hiddenCursorBelow.setCursorVisible(false);
  const Case cases[] = {
      {"blank grid", Screen{}, 24, 1},
      {"text on row 24", withText(24), 24, 1},
      {"text on row 25", withText(25), 24, 2},
      {"the cursor on row 25", cursorBelow, 24, 2},
      {"a hidden cursor on row 25", hiddenCursorBelow, 24, 1},
      {"row 25 in a window of 25", withText(25), 25, 1},
      {"row 25 in a window of unknown size", withText(25), 0, 1},
  };
  for (const auto& c : cases) {
    Viewport viewport;
    View view = viewport.follow(c.screen, 80, c.windowRows);
    EXPECT_EQ(view.main.gridRow, c.firstRow) << c.what;
    EXPECT_EQ(view.rows(), c.windowRows == 24 ? 24 : 25) << c.what;
    EXPECT_EQ(view.line.rows, 0) << c.what;
  }
}

// The player and the line being typed are on the window at every step; a
// window too short or too narrow for both shows the line on its last row.
TEST(Viewport, ThePlayerAndTheTypedLineAreAlwaysShown) {
  struct Case {
    int cols;
    int rows;
    int playerRow;
    int playerCol;
    const char* view;
  };
  const Case cases[] = {
      {80, 23, 5, 6, "rows 1+23 from col 1"},
      {80, 23, 25, 6, "rows 3+23 from col 1"},
      {71, 20, 5, 6, "rows 4+20 from col 1"},
      {71, 20, 2, 6, "rows 1+19 from col 1, line row 23 from col 1"},
      {71, 20, 12, 80, "rows 1+19 from col 10, line row 23 from col 1"},
      {71, 20, 25, 40, "rows 6+20 from col 1"},
  };
  for (const auto& c : cases) {
    Viewport viewport;
    Screen screen = villageWith(c.playerRow, c.playerCol);
    View view = viewport.follow(screen, c.cols, c.rows);
    const std::string where = std::to_string(c.cols) + "x" + std::to_string(c.rows) + ", player at " +
                              std::to_string(c.playerRow) + "," + std::to_string(c.playerCol);
    EXPECT_EQ(describe(view), c.view) << where;
    EXPECT_EQ(view.rows(), c.rows) << where;
    EXPECT_TRUE(view.shows(c.playerRow, c.playerCol)) << where;
    EXPECT_TRUE(view.shows(23, 1)) << where << ": the prompt";
    EXPECT_TRUE(view.shows(23, screen.cursorCol())) << where << ": the cursor";
  }
}

// Walking about moves the view only when the player would leave it, and
// then by enough to walk on for a while.
TEST(Viewport, TheViewMovesOnlyWhenThePlayerWouldLeaveIt) {
  Viewport viewport;
  std::vector<std::string> views;
  for (int col = 6; col <= 80; ++col) {
    View view = viewport.follow(villageWith(10, col), 71, 20);
    ASSERT_TRUE(view.shows(10, col)) << col;
    if (views.empty() || views.back() != describe(view)) views.push_back(describe(view));
  }
  // Once the player and the prompt no longer fit side by side, the line has
  // a row of its own and the rest of the view follows the player.
  EXPECT_LE(views.size(), 3u) << ::testing::PrintToString(views);
  EXPECT_EQ(views.front(), "rows 4+20 from col 1");
}

// A screen of text that fits the window is shown whole; one too tall keeps
// its text above and the line being typed on the last row.
TEST(Viewport, TextScreensAreShownWholeWhereTheyFit) {
  Screen help;
  for (int row = 1; row <= 6; ++row) {
    help.locate(static_cast<std::int16_t>(row), 1);
    help.print("w-символ перемещается вверх", false);
  }
  help.locate(23, 1);
  help.print("Нажми ENTER?", false);
  help.setCursorVisible(true);
  Screen menu;
  for (int row = 5; row <= 12; ++row) {
    menu.locate(static_cast<std::int16_t>(row), 26);
    menu.print("|     [n]начать игру    |", false);
  }
  menu.locate(23, 1);
  menu.print("?", false);
  menu.setCursorVisible(true);
  struct Case {
    const char* what;
    const Screen& screen;
    int cols;
    int rows;
    const char* view;
  };
  const Case cases[] = {
      {"help in 80x23", help, 80, 23, "rows 1+23 from col 1"},
      {"help in 71x20", help, 71, 20, "rows 1+19 from col 1, line row 23 from col 1"},
      {"menu in 71x20", menu, 71, 20, "rows 5+20 from col 1"},
  };
  for (const auto& c : cases) {
    Viewport viewport;
    EXPECT_EQ(describe(viewport.follow(c.screen, c.cols, c.rows)), c.view) << c.what;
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
    int windowCols;
    int windowRows;
    std::string expected;
  };
  const Case cases[] = {
      {"an empty screen", Screen{}, 80, 25, caps.cursorTo(1, 1)},
      {"the death ending's two rows", withText(2), 80, 25, caps.cursorTo(3, 1)},
      {"text on row 24", withText(24), 80, 25, caps.cursorTo(25, 1)},
      // The last row of the window: a line feed from it scrolls by one.
      {"text on row 25", withText(25), 80, 25, caps.cursorTo(25, 1) + "\n"},
      {"text on row 24 of a 24-row window", withText(24), 80, 24, caps.cursorTo(24, 1) + "\n"},
      {"text on row 25 of a 24-row window", withText(25), 80, 24, caps.cursorTo(24, 1) + "\n"},
      // A taller window: the line feed moves to row 26 without scrolling.
      {"text on row 25 of a 40-row window", withText(25), 80, 40, caps.cursorTo(25, 1) + "\n"},
      // The line on a row of its own: under it.
      {"the village in 71x20", villageWith(2, 6), 71, 20, caps.cursorTo(20, 1) + "\n"},
  };
  for (const auto& c : cases) {
    Viewport viewport;
    View view = viewport.follow(c.screen, c.windowCols, c.windowRows);
    EXPECT_EQ(promptPlacement(caps, c.screen, view), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace terminal
