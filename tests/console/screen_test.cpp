/*
 * Checks the text screen as a grid of 25 rows by 80 columns, each cell a code-page byte with a
 * colour attribute. Text goes in through print, putChar and their relatives, and the tests read
 * back the cells, the cursor and the scroll count. Two rules run through most cases: writing
 * column 80 leaves the cursor in column 81 until the next character or line end, and scrolling
 * moves rows 1 to 24 while row 25 stays put. The helpers at the top place the cursor, read the
 * grid as text and make text whose shifts are visible. The later tests cover colour, clearing,
 * repeated text, row marks and copying rows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp866.h"
#include "console/screen.h"

namespace {

using console::Cell;
using console::Screen;
using namespace console::literals;

// Column 81, the value cursorCol has after column 80 was written and before the wrap is carried
// out.
constexpr int kPending = Screen::kPendingWrapCol;

// Puts the cursor on (row, col); column 81 is reached the only way it can
// be: by writing a character into column 80.
void placeCursor(Screen& screen, int row, int col) {
  // locate pulls column 81 back to 80, so it cannot set this state itself. The '#' stays in column
  // 80 in the current colour, and callers that compare cells must allow for it.
  if (col == kPending) {
    screen.locate(static_cast<std::int16_t>(row), Screen::kCols);
    screen.putChar('#');
  } else {
    screen.locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
  }
}

// The 80 code-page bytes of a row, as they stand in the grid.
std::string rowBytes(const Screen& screen, int row) {
  std::string text;
  for (int col = 1; col <= Screen::kCols; ++col) text += static_cast<char>(screen.at(row, col).ch);
  return text;
}

// The text read off the grid from (row, col) on, in reading order.
std::string textFrom(const Screen& screen, int row, int col, std::size_t length) {
  std::string text;
  const auto& cells = screen.cells();
  // Turns a 1-based position into an index from 0: (6,1) gives 5 * 80 + 0 = 400. Reading stops at
  // the end of the grid, so text expected beyond it comes back short and the comparison fails.
  for (std::size_t i = static_cast<std::size_t>((row - 1) * Screen::kCols + (col - 1));
       i < cells.size() && text.size() < length; ++i) {
    text += static_cast<char>(cells[i].ch);
  }
  return text;
}

// 26 does not divide 80, so consecutive full rows differ: the first ends in 'b' (79 % 26 = 1) and
// the next begins with 'c'. A lost or shifted cell therefore shows up in a comparison.
std::string letters(int length) {
  std::string text;
  for (int k = 0; k < length; ++k) text += static_cast<char>('a' + k % 26);
  return text;
}

// A 1-based cell position that the checks compare as one value, so a failure shows row and column
// together.
struct Position {
  int row;
  int col;
  friend bool operator==(const Position&, const Position&) = default;
};

// Without this operator a failed check would print the raw bytes of a Position.
std::ostream& operator<<(std::ostream& out, const Position& p) { return out << "(" << p.row << "," << p.col << ")"; }

// Uses cursorCol, which tells a pending wrap (81) from a cursor resting on column 80;
// visibleCursorCol gives 80 for both.
Position cursorOf(const Screen& screen) { return {screen.cursorRow(), screen.cursorCol()}; }

TEST(ScreenStart, ColourSevenCursorHomeAndHidden) {
  Screen screen;
  EXPECT_EQ(screen.attribute(), 0x07);
  EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_EQ(screen.scrollCount(), 0u);
}

// One print call on a blank screen. firstChar is where the text must begin, which differs from
// start when the text moves to the next row.
struct PrintCase {
  const char* what;
  Position start;  // column 81: pending wrap
  int length;
  bool endsLine;
  Position firstChar;
  Position cursorAfter;
};

// Text that does not fit in the rest of the row starts on the next one, unless the cursor is
// already in column 1. From column 77 four cells are left, so 4 characters stay and 5 move to row
// 6. 81 characters from column 5 move to row 6 and spill one onto row 7, while from column 1 they
// split where they are. Ending the line after a full row moves down once, not twice, and empty
// text leaves a pending wrap alone.
TEST(ScreenPrint, AdvancesWrapsAndFitsWithoutScrolling) {
  const PrintCase cases[] = {
      {"80 chars from 1,1, line ended", {1, 1}, 80, true, {1, 1}, {2, 1}},
      {"80 chars from 1,1, line open", {1, 1}, 80, false, {1, 1}, {1, kPending}},
      {"51 chars from 1,30 end in column 80", {1, 30}, 51, true, {1, 30}, {2, 1}},
      {"1760 chars from 2,1 fill rows 2-23", {2, 1}, 1760, true, {2, 1}, {24, 1}},
      {"5 chars from column 77 do not fit", {5, 77}, 5, false, {6, 1}, {6, 6}},
      {"5 chars from column 76 fit", {5, 76}, 5, false, {5, 76}, {5, kPending}},
      {"4 chars from column 77 fit", {5, 77}, 4, true, {5, 77}, {6, 1}},
      {"81 chars from column 5", {5, 5}, 81, false, {6, 1}, {7, 2}},
      {"81 chars from column 1 split", {5, 1}, 81, false, {5, 1}, {6, 2}},
      {"1 char in pending wrap", {5, kPending}, 1, false, {6, 1}, {6, 2}},
      {"80 chars in pending wrap", {5, kPending}, 80, true, {6, 1}, {7, 1}},
      {"empty text in pending wrap, line open", {5, kPending}, 0, false, {5, kPending}, {5, kPending}},
      {"empty text in pending wrap, line ended", {5, kPending}, 0, true, {5, kPending}, {6, 1}},
      {"empty text in column 80, line open", {5, 80}, 0, false, {5, 80}, {5, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    placeCursor(screen, c.start.row, c.start.col);
    const std::string text = letters(c.length);
    screen.print(text, c.endsLine);
    EXPECT_EQ(cursorOf(screen), c.cursorAfter);
    // For empty text this compares two empty strings, so there the cursor check carries the case.
    EXPECT_EQ(textFrom(screen, c.firstChar.row, c.firstChar.col, text.size()), text);
    EXPECT_EQ(screen.scrollCount(), 0u);
  }
}

// The wrap is carried out by the next character, not by the 80th. Until then the cursor is shown
// in column 80.
TEST(ScreenPrint, PutCharAfterColumn80GoesToNextRow) {
  Screen screen;
  screen.print(letters(80), false);
  EXPECT_EQ(screen.visibleCursorCol(), 80);
  screen.putChar('!');
  EXPECT_EQ(screen.at(2, 1).ch, '!');
  EXPECT_EQ(cursorOf(screen), (Position{2, 2}));
}

TEST(ScreenPrint, StoresEveryByteAsOneCell) {
  // Control bytes are characters like any other: no newline, no tab stop.
  Screen screen;
  // A braced list of characters keeps the leading zero byte, where a string literal would end at
  // it. These 8 bytes and the 7 letters after them fill columns 1 to 15, which puts the cursor in
  // column 16.
  const std::string bytes{'\0', '\a', '\t', '\n', '\r', '\x1b', '\x7f', '\xff'};
  screen.print(bytes, false);
  screen.print("команда"_cp866, false);
  EXPECT_EQ(cursorOf(screen), (Position{1, 16}));
  EXPECT_EQ(textFrom(screen, 1, 1, 15), bytes + std::string("команда"_cp866));
  EXPECT_EQ(screen.at(1, 9).ch, 0xAA);  // к
}

// A number of zero or more has a blank where the minus would stand, and one blank always follows
// in these cases. Both count for the fit: " 10 " needs 4 cells, so from column 77 it just fits and
// from column 78 it moves to row 6.
TEST(ScreenPrintNumber, WritesNumberAndBlankUnderTheFitRule) {
  struct Case {
    float value;
    int col;
    bool endsLine;
    const char* text;
    Position firstChar;
    Position cursorAfter;
  };
  const Case cases[] = {
      {10.0f, 78, false, " 10 ", {6, 1}, {6, 5}}, {10.0f, 77, false, " 10 ", {5, 77}, {5, kPending}},
      {10.0f, 1, true, " 10 ", {5, 1}, {6, 1}},   {-2.0f, 1, false, "-2 ", {5, 1}, {5, 4}},
      {0.0f, 1, false, " 0 ", {5, 1}, {5, 4}},    {150.0f, 79, false, " 150 ", {6, 1}, {6, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "printNumber " << c.value << " from column " << c.col);
    Screen screen;
    screen.locate(5, static_cast<std::int16_t>(c.col));
    screen.printNumber(c.value, c.endsLine);
    EXPECT_EQ(cursorOf(screen), c.cursorAfter);
    EXPECT_EQ(textFrom(screen, c.firstChar.row, c.firstChar.col, std::string_view(c.text).size()), c.text);
  }
}

// Every row holds its own letter, so a scroll shows which rows moved.
class ScreenScroll : public testing::Test {
 protected:
  void SetUp() override { fillRows(); }
  // Starts from a new screen, so colour and scroll count are reset too. Each row is printed with
  // its line left open, because ending the line on row 24 or 25 would scroll the rows already
  // filled; the next locate cancels the pending wrap.
  void fillRows() {
    screen = Screen{};
    for (int row = 1; row <= Screen::kRows; ++row) {
      screen.locate(static_cast<std::int16_t>(row), 1);
      screen.print(std::string(Screen::kCols, rowLetter(row)), false);
    }
  }
  // Row 1 is 'A', row 24 is 'X' and row 25 is 'Y'.
  static char rowLetter(int row) { return static_cast<char>('A' + row - 1); }
  static std::string fullRow(char ch) { return std::string(Screen::kCols, ch); }

  // Expects a screen filled by fillRows that then scrolled exactly once with nothing else altered.
  // Row 1 must now hold 'B' and row 23 'X'. The freed row 24 is blank in the colour current at the
  // scroll, and row 25 keeps both its letter and its old colour.
  void expectScrolledOnce(std::uint8_t blankAttr) {
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(rowBytes(screen, row), fullRow(rowLetter(row + 1))) << "row " << row;
    for (int col = 1; col <= Screen::kCols; ++col) {
      EXPECT_EQ(screen.at(24, col), (Cell{' ', blankAttr})) << "row 24, column " << col;
    }
    EXPECT_EQ(rowBytes(screen, 25), fullRow(rowLetter(25)));
    EXPECT_EQ(screen.at(25, 1).attr, 0x07);
    EXPECT_EQ(screen.scrollCount(), 1u);
  }

  Screen screen;
};

// From each of these positions the cursor ends at the start of row 24 after a single scroll. A
// pending wrap adds no second one, and a line ended on row 25 goes up to row 24.
TEST_F(ScreenScroll, EndLineOnTheLastTwoRowsScrollsTheWindowOnly) {
  const Position starts[] = {{24, 1}, {24, 40}, {24, kPending}, {25, 1}, {25, 80}, {25, kPending}};
  for (const auto& start : starts) {
    SCOPED_TRACE(testing::Message() << "endLine from " << start);
    fillRows();
    if (start.col == kPending) {
      // Rewriting the row's last cell leaves the wrap pending.
      screen.locate(static_cast<std::int16_t>(start.row), Screen::kCols);
      // The row's own letter goes in, before the colour changes, so the rows are still whole when
      // the scroll is checked.
      screen.putChar(static_cast<std::uint8_t>(rowLetter(start.row)));
    } else {
      screen.locate(static_cast<std::int16_t>(start.row), static_cast<std::int16_t>(start.col));
    }
    ASSERT_EQ(cursorOf(screen), start);
    // A colour unlike the 0x07 of the filled rows shows that the blanks take the current one and
    // that row 25 is not repainted.
    screen.setColor(4);
    screen.endLine();
    EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
    expectScrolledOnce(0x04);
  }
}

// Ending row 23 still just moves down to row 24. The scroll belongs to a line end on row 24 or
// below.
TEST_F(ScreenScroll, LineEndsAboveRow24NeverScroll) {
  for (int row = 1; row <= 23; ++row) {
    screen.locate(static_cast<std::int16_t>(row), 1);
    screen.endLine();
    EXPECT_EQ(cursorOf(screen), (Position{row + 1, 1}));
  }
  EXPECT_EQ(screen.scrollCount(), 0u);
  EXPECT_EQ(rowBytes(screen, 1), fullRow('A'));
}

// Filling the last cell of row 24 does not scroll yet. The next character first scrolls, which
// carries 'x' up to row 23, and then lands at the start of the blank row.
TEST_F(ScreenScroll, CharacterAfterColumn80OfRow24ScrollsFirst) {
  screen.locate(24, 80);
  screen.putChar('x');
  EXPECT_EQ(cursorOf(screen), (Position{24, kPending}));
  EXPECT_EQ(screen.scrollCount(), 0u);
  screen.putChar('y');
  EXPECT_EQ(screen.scrollCount(), 1u);
  EXPECT_EQ(cursorOf(screen), (Position{24, 2}));
  EXPECT_EQ(screen.at(23, 80).ch, 'x');
  EXPECT_EQ(screen.at(24, 1).ch, 'y');
  EXPECT_EQ(textFrom(screen, 24, 2, 79), std::string(79, ' '));
  EXPECT_EQ(rowBytes(screen, 25), fullRow('Y'));
}

// Row 25 takes no part in the scroll, so 'a' stays where it was written. The old row 24 moves to
// row 23 and 'b' begins the new row 24.
TEST_F(ScreenScroll, CharacterAfterColumn80OfRow25ScrollsTheWindowAndLandsOnRow24) {
  screen.locate(25, 80);
  screen.putChar('a');
  EXPECT_EQ(cursorOf(screen), (Position{25, kPending}));
  screen.putChar('b');
  EXPECT_EQ(cursorOf(screen), (Position{24, 2}));
  EXPECT_EQ(screen.at(24, 1).ch, 'b');
  EXPECT_EQ(rowBytes(screen, 25), fullRow('Y').substr(0, 79) + "a");
  EXPECT_EQ(rowBytes(screen, 23), fullRow('X'));
}

// 160 characters fill two rows. The 81st causes the first scroll and the line end the second, so
// the text ends up in rows 22 and 23, and the old row 23 in row 21.
TEST_F(ScreenScroll, LongTextFromRow24RunsOnAndScrollsEveryRow) {
  screen.locate(24, 1);
  const std::string text = letters(160);
  screen.print(text, true);
  EXPECT_EQ(screen.scrollCount(), 2u);
  EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
  EXPECT_EQ(textFrom(screen, 22, 1, 160), text);
  EXPECT_EQ(rowBytes(screen, 21), fullRow('W'));  // old row 23
  EXPECT_EQ(rowBytes(screen, 24), fullRow(' '));
  EXPECT_EQ(rowBytes(screen, 25), fullRow('Y'));
}

// Row and column are pulled in separately, each to its nearest edge: (-32768, 32767) becomes (1,
// 80). Column 81 becomes 80, so locate never leaves a wrap pending here.
TEST(ScreenLocate, AcceptsTheScreenAndPullsOtherPositionsOntoIt) {
  struct Case {
    std::int16_t row;
    std::int16_t col;
    Position expected;
  };
  const Case cases[] = {
      {1, 1, {1, 1}}, {25, 80, {25, 80}}, {12, 40, {12, 40}}, {0, 5, {1, 5}},           {26, 5, {25, 5}},
      {5, 0, {5, 1}}, {5, 81, {5, 80}},   {-1, -1, {1, 1}},   {-32768, 32767, {1, 80}}, {32767, -32768, {25, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "locate " << c.row << "," << c.col);
    Screen screen;
    screen.locate(c.row, c.col);
    EXPECT_EQ(cursorOf(screen), c.expected);
    screen.putChar('Z');
    EXPECT_EQ(screen.at(c.expected.row, c.expected.col).ch, 'Z');
    int written = 0;
    // Counting over the whole grid catches a second write elsewhere, which the check of the
    // expected cell would miss.
    for (const auto& cell : screen.cells()) written += cell.ch == 'Z';
    EXPECT_EQ(written, 1);
  }
}

// Without the cancelling, '!' would go to row 2. Instead it replaces the 80th letter and sets a
// new pending wrap.
TEST(ScreenLocate, CancelsThePendingWrap) {
  Screen screen;
  screen.print(letters(80), false);
  screen.locate(1, 80);
  EXPECT_EQ(screen.cursorCol(), 80);
  screen.putChar('!');
  EXPECT_EQ(screen.at(1, 80).ch, '!');
  EXPECT_EQ(cursorOf(screen), (Position{1, kPending}));
  EXPECT_EQ(rowBytes(screen, 2), std::string(80, ' '));
}

// The bottom right cell can be used without moving the picture, because a scroll waits for another
// character or a line end.
TEST(ScreenLocate, Row25Column80IsWritableAndLeavesTheWrapPending) {
  Screen screen;
  screen.locate(25, 80);
  screen.putChar('@');
  EXPECT_EQ(screen.at(25, 80).ch, '@');
  EXPECT_EQ(cursorOf(screen), (Position{25, kPending}));
  EXPECT_EQ(screen.visibleCursorCol(), 80);
  EXPECT_EQ(screen.scrollCount(), 0u);
}

// The low four bits hold the colour and the top bit the blinking. Colours from 16 on are the same
// colours blinking: 20 is 16 + 4 and gives 0x84. The background bits stay zero.
TEST(ScreenColor, SetsForegroundAndBlinkOnABlackBackground) {
  struct Case {
    std::int16_t color;
    std::uint8_t attr;
  };
  const Case cases[] = {{0, 0x00}, {4, 0x04}, {7, 0x07}, {15, 0x0F}, {16, 0x80}, {20, 0x84}, {31, 0x8F}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "setColor " << c.color);
    Screen screen;
    screen.setColor(c.color);
    EXPECT_EQ(screen.attribute(), c.attr);
    screen.print("x", false);
    EXPECT_EQ(screen.at(1, 1), (Cell{'x', c.attr}));
    EXPECT_EQ(console::backgroundOf(screen.at(1, 1).attr), 0);
  }
}

TEST(ScreenColor, SixteenIsBlinkingBlack) {
  Screen screen;
  screen.setColor(16);
  EXPECT_EQ(console::foregroundOf(screen.attribute()), 0);
  EXPECT_TRUE(console::blinks(screen.attribute()));
}

// The accepted range is 0 to 31, and these values lie outside it on both sides. They must be
// ignored, not cut down to five bits: 32 would then become 0 and 255 would become 31.
TEST(ScreenColor, ValuesWithoutAColourKeepTheCurrentOne) {
  for (std::int16_t color : {std::int16_t{-1}, std::int16_t{32}, std::int16_t{255}, std::int16_t{-32768}}) {
    Screen screen;
    screen.setColor(12);
    screen.setColor(color);
    EXPECT_EQ(screen.attribute(), 12) << "setColor " << color;
  }
}

// The colour changes between writing and clearing, so a cell that was missed shows either a star
// or the wrong attribute. Row 25 is cleared as well, although scrolling spares it.
TEST(ScreenClear, BlanksAllCellsInTheCurrentColourAndHomesTheCursor) {
  Screen screen;
  screen.setColor(14);
  screen.print(std::string(1999, '*'), false);
  screen.locate(25, 80);
  screen.putChar('*');
  screen.setColor(4);
  screen.clear();
  EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      ASSERT_EQ(screen.at(row, col), (Cell{' ', 0x04})) << "row " << row << ", column " << col;
    }
  }
}

// The result is empty for a zero or negative count and for empty text. The Cyrillic case needs the
// code page, where the letter is one byte; in UTF-8 the first byte alone would be half a letter.
TEST(ScreenRepeatChar, RepeatsTheFirstCharacter) {
  struct Case {
    std::int16_t count;
    std::string_view text;
    std::string expected;
  };
  const Case cases[] = {
      {0, "*", ""},
      {1, "*", "*"},
      {4, "q", "qqqq"},
      {3, "ab", "aaa"},
      {1760, "*", std::string(1760, '*')},
      {2, "ж"_cp866, std::string("жж"_cp866)},
      {-1, "*", ""},
      {5, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Screen::repeatChar(c.count, c.text), c.expected) << "repeatChar " << c.count << ", \"" << c.text << "\"";
  }
}

// From a pending wrap the step goes to column 80 of the same row, from column 1 to the end of the
// row above, and from the top left corner nowhere.
TEST(ScreenStepBack, MovesOneCellBackAcrossRows) {
  struct Case {
    Position start;
    Position expected;
  };
  const Case cases[] = {
      {{1, 5}, {1, 4}}, {{3, kPending}, {3, 80}}, {{2, 1}, {1, 80}},
      {{1, 1}, {1, 1}}, {{25, 1}, {24, 80}},      {{25, kPending}, {25, 80}},
  };
  for (const auto& c : cases) {
    Screen screen;
    placeCursor(screen, c.start.row, c.start.col);
    // Taken after placing the cursor, since reaching a pending wrap writes a '#'.
    const auto before = screen.cells();
    screen.stepBack();
    EXPECT_EQ(cursorOf(screen), c.expected) << "stepBack from " << c.start;
    EXPECT_EQ(screen.cells(), before) << "stepBack from " << c.start << " changed a cell";
  }
}

// printRepeated writes what print writes of the repeated text: the same
// cells, cursor and scrolls, from every kind of start.
TEST(ScreenPrintRepeated, WritesWhatPrintOfTheRepeatedTextWrites) {
  // The starts cover an exact fit (11 cells from column 70), a pending wrap, counts of zero and
  // below, and scrolling. 200 characters from (24,1) scroll three times: after 80, after 160 and
  // at the line end.
  struct Case {
    Position start;
    std::int16_t count;
    bool endsLine;
  };
  const Case cases[] = {
      {{1, 1}, 80, true},   {{2, 1}, 1760, true}, {{5, 70}, 11, true},       {{5, 70}, 10, false}, {{3, 5}, 3, false},
      {{24, 1}, 200, true}, {{25, 79}, 5, true},  {{4, kPending}, 2, false}, {{1, 1}, 0, true},    {{7, 7}, -3, false},
  };
  for (const auto& c : cases) {
    Screen byPrint;
    Screen byRepeat;
    for (Screen* screen : {&byPrint, &byRepeat}) {
      // The placing and the printing use different colours, so a '#' left by placeCursor cannot
      // pass for printed text.
      screen->setColor(5);
      placeCursor(*screen, c.start.row, c.start.col);
      screen->setColor(12);
    }
    byPrint.print(Screen::repeatChar(c.count, "xy"), c.endsLine);
    byRepeat.printRepeated(c.count, "xy", c.endsLine);
    EXPECT_EQ(byRepeat.cells(), byPrint.cells()) << c.count << " from " << c.start;
    EXPECT_EQ(cursorOf(byRepeat), cursorOf(byPrint)) << c.count << " from " << c.start;
    EXPECT_EQ(byRepeat.scrollCount(), byPrint.scrollCount()) << c.count << " from " << c.start;
  }
}

// A row's mark is new exactly when its cells differ from the last reading.
TEST(ScreenRowMark, IsNewOnlyForRowsWhoseCellsChanged) {
  // A plain function pointer is enough because the lambdas capture nothing. changedRows must be in
  // ascending order, as the rows are collected from top to bottom.
  struct Case {
    const char* what;
    void (*change)(Screen&);
    std::vector<int> changedRows;
  };
  const Case cases[] = {
      {"nothing", [](Screen&) {}, {}},
      {"a text",
       [](Screen& s) {
         s.locate(3, 10);
         s.print("ab");
       },
       {3}},
      {"a text over the same text",
       [](Screen& s) {
         s.locate(2, 1);
         s.print("old");
       },
       {}},
      {"drawn over and back",
       [](Screen& s) {
         // The marks are not read between the two prints, so what counts is the row at the next
         // reading and not that it was written to.
         s.locate(2, 1);
         s.print("new");
         s.locate(2, 1);
         s.print("old");
       },
       {}},
      {"the same letters in another colour",
       [](Screen& s) {
         // A cell includes its attribute, so equal letters in another colour make the row differ.
         s.setColor(4);
         s.locate(2, 1);
         s.print("old");
       },
       {2}},
      {"a single character",
       [](Screen& s) {
         s.locate(25, 80);
         s.putChar('z');
       },
       {25}},
      {"a repeated run over two rows",
       [](Screen& s) {
         // 80 of the 100 characters fill row 9 and 20 go to row 10.
         s.locate(9, 1);
         s.printRepeated(100, "-");
       },
       {9, 10}},
      {"a scroll",
       [](Screen& s) {
         // Row 1 takes over "old" and row 2 becomes blank. The rows below were blank in the same
         // colour before, so moving them changes nothing.
         s.locate(24, 1);
         s.endLine();
       },
       {1, 2}},
      {"a clear", [](Screen& s) { s.clear(); }, {1, 2}},
      {"rows copied from a blank screen", [](Screen& s) { s.copyRows(Screen{}, 1, 25); }, {1, 2}},
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.locate(2, 1);
    screen.print("old");
    screen.locate(1, 1);
    screen.print("x");  // row 1 differs from row 2, so a scroll changes both
    // One slot more than there are rows, so that the row number is the index; slot 0 is unused.
    std::uint64_t before[Screen::kRows + 1];
    // This reading is also the state that the marks after the change are measured against, so it
    // must come first.
    for (int row = 1; row <= Screen::kRows; ++row) before[row] = screen.rowMark(row);
    c.change(screen);
    std::vector<int> changed;
    for (int row = 1; row <= Screen::kRows; ++row) {
      if (screen.rowMark(row) != before[row]) changed.push_back(row);
    }
    EXPECT_EQ(changed, c.changedRows) << c.what;
    for (int row = 1; row <= Screen::kRows; ++row) {
      // Reading a mark must not itself make a new one.
      EXPECT_EQ(screen.rowMark(row), screen.rowMark(row)) << c.what << ": a second reading, row " << row;
    }
  }
}

// Equal cells do not give equal marks on screens made separately, so a mark from one never passes
// for a row of the other. Copying, by construction or by assignment, takes the marks along, and a
// later change gives the copy its own.
TEST(ScreenRowMark, DiffersBetweenScreensAndTravelsWithACopy) {
  Screen first;
  Screen second;
  EXPECT_NE(first.rowMark(1), second.rowMark(1)) << "two blank screens";
  Screen copy = first;
  EXPECT_EQ(copy.rowMark(1), first.rowMark(1));
  copy.print("changed");
  EXPECT_NE(copy.rowMark(1), first.rowMark(1));
  copy = second;
  EXPECT_EQ(copy.rowMark(1), second.rowMark(1));
}

TEST(ScreenCopyRows, TakesTheRowsCellsAndKeepsCursorAndColour) {
  Screen from;
  from.setColor(3);
  for (int row = 1; row <= Screen::kRows; ++row) {
    from.locate(static_cast<std::int16_t>(row), 1);
    // Row r gets r letters, so no two rows are alike and one copied to the wrong place is noticed.
    from.print(letters(row), false);
  }
  Screen screen;
  screen.setColor(9);
  screen.locate(7, 7);
  // Both bounds are included: rows 2, 3 and 4 are taken and the others stay blank. The colour
  // comes with the cells, while the target's current colour does not change.
  screen.copyRows(from, 2, 4);
  for (int row = 1; row <= Screen::kRows; ++row) {
    const std::string expected = row >= 2 && row <= 4 ? rowBytes(from, row) : std::string(Screen::kCols, ' ');
    EXPECT_EQ(rowBytes(screen, row), expected) << "row " << row;
  }
  EXPECT_EQ(screen.at(3, 1).attr, 3);
  EXPECT_EQ(cursorOf(screen), (Position{7, 7}));
  EXPECT_EQ(screen.attribute(), 9);
}

}  // namespace
