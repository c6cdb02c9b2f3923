/*
 * Drives LineInput from the prompt to the accepted value, with scripted keys and a real Screen. A
 * read shows the prompt with a question mark and a blank, takes a line, and either returns its
 * value or writes "Redo from start" and asks again. Break and a vanished keyboard leave the read
 * as a ProgramStop, told apart by status 0 and 1. Queued keys are used up read by read, so one
 * script can serve several reads.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/cp866.h"
#include "console/program_stop.h"
#include "tests/console/line_screen_text.h"
#include "tests/support/fake_key_source.h"

namespace console {
namespace {

using namespace console::literals;

class LineInputTest : public ::testing::Test {
 protected:
  LineInputTest() {
    keys.onRead([this](std::size_t) { waits.push_back(cursorOf(screen)); });
  }

  // The exit status of a read that stops the program; -1 if it returned.
  int stopStatus(const std::function<void()>& read) {
    try {
      read();
    } catch (const ProgramStop& stop) {
      return stop.status;
    }
    // -1 is neither of the statuses checked here, so a read that returned cannot pass for a stop
    // with status 0.
    return -1;
  }

  // The screen and the keys have to be declared before input, since members are built in
  // declaration order and input is built from these two.
  Screen screen;
  FakeKeySource keys;
  LineInput input{screen, keys};
  std::vector<CursorAt> waits;
};

TEST_F(LineInputTest, CommandPromptOnRow23) {
  screen.setColor(12);
  screen.locate(23, 1);
  keys.type("w\r");
  EXPECT_EQ(input.readString("команда"_cp866), "w");
  EXPECT_EQ(waits.front(), (CursorAt{23, 10})) << "typing starts in column 10";
  EXPECT_EQ(trimmedRowUtf8(screen, 23), "команда? w");
  EXPECT_EQ(cursorOf(screen), (CursorAt{24, 1}));
  EXPECT_EQ(screen.scrollCount(), 0u);
  EXPECT_FALSE(screen.cursorVisible());
  // Column 10 holds the typed w, so the loop covers the prompt and the typed text: both take the
  // current colour.
  for (int col = 1; col <= 10; ++col) EXPECT_EQ(screen.at(23, col).attr, 12) << "column " << col;
}

TEST_F(LineInputTest, StringsKeepCaseAndLoseOuterBlanks) {
  // The three reads share this queue, each taking keys up to its own \r; the last one finds an
  // empty line.
  keys.type("  w  \rW\r\r");
  EXPECT_EQ(input.readString(""), "w");
  EXPECT_EQ(input.readString(""), "W");
  EXPECT_EQ(input.readString(""), "");
}

TEST_F(LineInputTest, EmptyPromptShowsQuestionMarkAndBlank) {
  screen.locate(3, 1);
  keys.type("\r");
  EXPECT_EQ(input.readNumber(""), 0);
  EXPECT_EQ(waits.front(), (CursorAt{3, 3}));
  EXPECT_EQ(trimmedRowUtf8(screen, 3), "?");
}

TEST_F(LineInputTest, CommaRefusedThenQuotedTaken) {
  screen.locate(5, 1);
  // The refused line ends on row 5, row 6 stays blank, the message takes row 7, and the prompt
  // comes again on row 8.
  keys.type("a,b\r\"a,b\"\r");
  EXPECT_EQ(input.readString(""), "a,b");
  EXPECT_EQ(trimmedRowUtf8(screen, 5), "? a,b");
  EXPECT_EQ(trimmedRowUtf8(screen, 6), "");
  EXPECT_EQ(trimmedRowUtf8(screen, 7), "Redo from start");
  EXPECT_EQ(trimmedRowUtf8(screen, 8), "? \"a,b\"");
  EXPECT_EQ(cursorOf(screen), (CursorAt{9, 1}));
}

TEST_F(LineInputTest, LettersAtPressEnterOnRow23) {
  screen.locate(23, 1);
  keys.type("x\r\r");
  bool checked = false;
  keys.onRead([&](std::size_t index) {
    // Indexes count from 0: x is 0, its Enter is 1, so 2 is the wait at the repeated prompt. The
    // rows have to be checked here, because the last Enter moves the screen on again.
    if (index != 2) return;
    checked = true;
    // The line end on row 23 only moves to row 24. The blank row and the message row then scroll
    // once each, which lifts the first prompt from row 23 to row 21.
    EXPECT_EQ(screen.scrollCount(), 2u);
    EXPECT_EQ(trimmedRowUtf8(screen, 21), "Нажми ENTER? x");
    EXPECT_EQ(trimmedRowUtf8(screen, 22), "");
    EXPECT_EQ(trimmedRowUtf8(screen, 23), "Redo from start");
    EXPECT_EQ(trimmedRowUtf8(screen, 24), "Нажми ENTER?");
    EXPECT_EQ(cursorOf(screen), (CursorAt{24, 14}));
  });
  EXPECT_EQ(input.readNumber("Нажми ENTER"_cp866), 0);
  // Without this the test would pass even if the third read never came and no check in the hook
  // had run.
  EXPECT_TRUE(checked);
}

TEST_F(LineInputTest, OverflowThenRedoFromStart) {
  screen.locate(5, 1);
  // A number out of range gets its own message line ahead of the usual one, so the second prompt
  // comes on row 9, a row later than after a refused comma.
  keys.type("1e39\r5\r");
  EXPECT_EQ(input.readNumber(""), 5);
  EXPECT_EQ(trimmedRowUtf8(screen, 5), "? 1e39");
  EXPECT_EQ(trimmedRowUtf8(screen, 6), "");
  EXPECT_EQ(trimmedRowUtf8(screen, 7), "Overflow");
  EXPECT_EQ(trimmedRowUtf8(screen, 8), "Redo from start");
  EXPECT_EQ(trimmedRowUtf8(screen, 9), "? 5");
  EXPECT_EQ(cursorOf(screen), (CursorAt{10, 1}));
}

TEST_F(LineInputTest, NumberWithTrailingLettersRefused) {
  keys.type("12a\r1 2\r");
  EXPECT_EQ(input.readNumber(""), 12);
  // Four keys for the refused line and four for "1 2", whose inner blank is dropped to give 12.
  EXPECT_EQ(keys.keysRead(), 8u);
}

// A prompt runs over the row end character by character; it is not moved
// to the next row as a whole.
TEST_F(LineInputTest, PromptWrapsLikeTypedText) {
  screen.locate(3, 75);
  keys.type("z\r");
  input.readString("команда"_cp866);
  // Columns 75 to 80 take six of the seven letters, and the rest of the prompt runs on in row 4.
  EXPECT_EQ(trimmedRowUtf8(screen, 3, 75), "команд");
  EXPECT_EQ(trimmedRowUtf8(screen, 4), "а? z");
}

TEST_F(LineInputTest, PromptEndingInColumn80) {
  // Eight letters, the question mark and the blank fill columns 71 to 80 exactly, so typing has to
  // start on the next row.
  screen.locate(3, 71);
  keys.type("z\r");
  EXPECT_EQ(input.readString("abcdefgh"), "z");
  EXPECT_EQ(waits.front(), (CursorAt{4, 1}));
  EXPECT_EQ(trimmedRowUtf8(screen, 3, 71), "abcdefgh?");
  EXPECT_EQ(trimmedRowUtf8(screen, 4), "z");
  EXPECT_EQ(cursorOf(screen), (CursorAt{5, 1}));
}

TEST_F(LineInputTest, LineOf71CharsAtCommandPromptEndsInColumn80) {
  screen.locate(23, 1);
  // The prompt takes 9 cells, and 9 + 71 = 80. The full row sends the cursor to row 24 before
  // Enter, so Enter ends a line on row 24 and scrolls, although the text itself never left row 23.
  const std::string typed(71, 'q');
  keys.type(typed + "\r");
  EXPECT_EQ(input.readString("команда"_cp866), typed);
  EXPECT_EQ(waits.back(), (CursorAt{24, 1})) << "Enter is pressed on row 24";
  EXPECT_EQ(screen.scrollCount(), 1u);
  EXPECT_EQ(trimmedRowUtf8(screen, 22), "команда? " + typed);
  EXPECT_EQ(trimmedRowUtf8(screen, 23), "");
  EXPECT_EQ(cursorOf(screen), (CursorAt{24, 1}));
}

TEST_F(LineInputTest, EnterTakesTheWholeLine) {
  screen.locate(5, 1);
  keys.type("hello").press(KeyCode::Left, 3).enter();
  EXPECT_EQ(input.readString(""), "hello");
  EXPECT_EQ(cursorOf(screen), (CursorAt{6, 1}));
}

// The line ends below the row where Enter was pressed, even when the typed
// line runs on to the row after.
TEST_F(LineInputTest, LineEndsBelowTheRowOfEnter) {
  screen.locate(5, 75);
  // The prompt takes columns 75 and 76, so abcd ends row 5 and efgh stands on row 6. Home brings
  // the cursor back to row 5, and the line end then lands on top of efgh.
  keys.type("abcdefgh").press(KeyCode::Home).enter();
  EXPECT_EQ(input.readString(""), "abcdefgh");
  EXPECT_EQ(trimmedRowUtf8(screen, 6), "efgh");
  EXPECT_EQ(cursorOf(screen), (CursorAt{6, 1}));
}

TEST_F(LineInputTest, BreakWritesItsMessagesAndStops) {
  screen.locate(5, 1);
  // Two Lefts leave the cursor on b, yet the message has to follow the whole line, not overwrite
  // it from the cursor on.
  keys.type("abc").press(KeyCode::Left, 2).press(KeyCode::Break).type("z");
  EXPECT_EQ(stopStatus([&] { input.readString("команда"_cp866); }), 0);
  EXPECT_EQ(trimmedRowUtf8(screen, 5), "команда? abc*Break*");
  EXPECT_EQ(trimmedRowUtf8(screen, 6), "Hit any key to return to system");
  EXPECT_EQ(cursorOf(screen), (CursorAt{7, 1}));
  // Break is the sixth key, so both discards come after it and before the read of z that ends the
  // wait.
  EXPECT_EQ(keys.discards(), (std::vector<std::size_t>{6, 6})) << "both before the last key";
  EXPECT_EQ(keys.keysRead(), 7u);
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(LineInputTest, BreakAfterLineEndingInColumn80) {
  screen.locate(5, 1);
  // The prompt and 78 letters fill row 5, so the end of the line is (6,1). Home has moved the
  // cursor back to row 5, which must not decide where the message goes.
  keys.type(std::string(78, 'q')).press(KeyCode::Home).press(KeyCode::Break).type("z");
  EXPECT_EQ(stopStatus([&] { input.readString(""); }), 0);
  EXPECT_EQ(trimmedRowUtf8(screen, 6), "*Break*");
  EXPECT_EQ(trimmedRowUtf8(screen, 7), "Hit any key to return to system");
}

TEST_F(LineInputTest, KeyboardGoneStopsWithStatus1) {
  keys.type("ab");
  EXPECT_EQ(stopStatus([&] { input.readString("команда"_cp866); }), 1);
  EXPECT_EQ(trimmedRowUtf8(screen, 1), "команда? ab");
  EXPECT_EQ(trimmedRowUtf8(screen, 2), "");
  // No line end is written here: the cursor stays right after the nine prompt cells and ab.
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 12}));
}

TEST_F(LineInputTest, KeyboardGoneDuringBreakWaitStopsWithStatus1) {
  keys.type("ab").press(KeyCode::Break);
  EXPECT_EQ(stopStatus([&] { input.readNumber(""); }), 1);
  EXPECT_EQ(trimmedRowUtf8(screen, 2), "Hit any key to return to system");
  // The message is 31 characters long, and the line is ended only after a key comes, so the cursor
  // stays in column 32.
  EXPECT_EQ(cursorOf(screen), (CursorAt{2, 32}));
}

}  // namespace
}  // namespace console
