/*
 * Runs LineEditor on scripted keys against a real Screen and checks the returned bytes, the cells,
 * the cursor and the beeps. The line starts wherever the screen's cursor stands, so locate has to
 * come before the edit. State is logged at each key read, before that key takes effect, so entry n
 * of a log shows the screen after n keys. The logs pile up over several edits until a test clears
 * them.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp866.h"
#include "console/program_stop.h"
#include "tests/console/line_screen_text.h"
#include "tests/support/fake_key_source.h"

namespace console {
namespace {

using namespace console::literals;
using K = KeyCode;

std::vector<Key> typed(std::string_view text) {
  std::vector<Key> keys;
  // Code-page letters lie above 127 and would be negative in a signed char, so each byte goes
  // through uint8_t before it becomes a key.
  for (char c : text) keys.push_back(charKey(static_cast<std::uint8_t>(c)));
  return keys;
}

std::vector<Key> pressed(KeyCode code, int times = 1) { return std::vector<Key>(times, key(code)); }

// Takes the left side by value and appends to that copy, so scripts can be chained with + in
// reading order and none of the operands changes.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An editor on a fresh screen; remembers where the cursor stood at every read.
class EditorTest : public ::testing::Test {
 protected:
  // Adds the final Enter itself, so a script of n keys makes n + 1 reads and log entries 0 to n.
  // It replaces the key source but neither the screen nor the logs.
  Text edit(const std::vector<Key>& script) {
    keys = FakeKeySource(script + pressed(K::Enter));
    // Has to follow the assignment above: the hook belongs to the new key source, and one set
    // earlier would be lost with the old object.
    keys.onRead([this](std::size_t) {
      waits.push_back(cursorOf(screen));
      shapes.push_back(screen.cursorShape());
      visible.push_back(screen.cursorVisible());
    });
    return LineEditor(screen, keys).run();
  }

  Screen screen;
  FakeKeySource keys;
  std::vector<CursorAt> waits;
  std::vector<CursorShape> shapes;
  std::vector<bool> visible;
};

struct EditCase {
  const char* name;
  std::vector<Key> keys;
  std::string_view line;  // code-page bytes
  int cursorCol;          // on row 5, where Enter was pressed
  // Compared with trailing blanks dropped, so blanks at the end of a line show up only in the line
  // field and in cursorCol.
  std::string shown;      // row 5 from column 10, UTF-8
  std::size_t beeps = 0;
};

TEST_F(EditorTest, EditingKeys) {
  // Column 10 is position 0 of the line, so cursorCol is 10 plus the cursor's position: "left
  // three" on hello gives 5 - 3 = 2, column 12. Tab goes to the next multiple of 8, and from 8 it
  // goes on to 16, which with the X after it makes column 27.
  const std::vector<EditCase> cases = {
      {"typing", typed("hello"), "hello", 15, "hello"},
      {"left three", typed("hello") + pressed(K::Left, 3), "hello", 12, "hello"},
      {"left stops at 0", typed("ab") + pressed(K::Left, 5) + typed("X"), "Xb", 11, "Xb"},
      {"overwrite", typed("hello") + pressed(K::Left, 3) + typed("X"), "heXlo", 13, "heXlo"},
      {"insert", typed("hello") + pressed(K::Left, 3) + pressed(K::Insert) + typed("X"), "heXllo", 13, "heXllo"},
      {"insert stays on while typing", typed("abc") + pressed(K::Home) + pressed(K::Insert) + typed("XY"), "XYabc", 12,
       "XYabc"},
      {"insert toggled twice", typed("abc") + pressed(K::Home) + pressed(K::Insert, 2) + typed("X"), "Xbc", 11, "Xbc"},
      {"backspace at the end", typed("hello") + pressed(K::Backspace), "hell", 14, "hell"},
      {"backspace inside", typed("hello") + pressed(K::Left, 2) + pressed(K::Backspace), "helo", 12, "helo"},
      {"backspace at 0 deletes under", typed("hello") + pressed(K::Home) + pressed(K::Backspace), "ello", 10, "ello"},
      {"backspace on empty line", pressed(K::Backspace), "", 10, ""},
      {"backspace keeps insert",
       typed("abc") + pressed(K::Left) + pressed(K::Insert) + pressed(K::Backspace) + typed("X"), "aXc", 12, "aXc"},
      {"del under", typed("hello") + pressed(K::Home) + pressed(K::Delete), "ello", 10, "ello"},
      {"del at the end", typed("hello") + pressed(K::Delete), "hello", 15, "hello"},
      {"right over text", typed("abc") + pressed(K::Home) + pressed(K::Right) + typed("X"), "aXc", 12, "aXc"},
      {"right at the end types a blank", typed("ab") + pressed(K::Right) + typed("c"), "ab c", 14, "ab c"},
      {"home and end", typed("abc") + pressed(K::Home) + typed("X") + pressed(K::End) + typed("Y"), "XbcY", 14, "XbcY"},
      {"ctrl+left", typed("foo bar") + pressed(K::CtrlLeft) + typed("X"), "foo Xar", 15, "foo Xar"},
      {"ctrl+left twice", typed("foo bar") + pressed(K::CtrlLeft, 2) + typed("X"), "Xoo bar", 11, "Xoo bar"},
      {"ctrl+left from inside a word", typed("foo bar") + pressed(K::Left) + pressed(K::CtrlLeft) + typed("X"),
       "foo Xar", 15, "foo Xar"},
      {"ctrl+left: punctuation separates", typed("x=1+y2") + pressed(K::CtrlLeft) + typed("X"), "x=1+X2", 15, "x=1+X2"},
      {"ctrl+left: cyrillic separates", typed("abжжcd"_cp866) + pressed(K::CtrlLeft) + typed("X"), "abжжXd"_cp866, 15,
       "abжжXd"},
      {"ctrl+right", typed("foo bar") + pressed(K::Home) + pressed(K::CtrlRight) + typed("X"), "foo Xar", 15,
       "foo Xar"},
      {"ctrl+right past the last word", typed("foo bar") + pressed(K::Home) + pressed(K::CtrlRight, 2) + typed("X"),
       "foo barX", 18, "foo barX"},
      {"ctrl+right over separators", typed("a -- b") + pressed(K::Home) + pressed(K::CtrlRight) + typed("X"), "a -- X",
       16, "a -- X"},
      {"ctrl+end", typed("hello") + pressed(K::Left, 3) + pressed(K::CtrlEnd), "he", 12, "he"},
      {"esc", typed("hello") + pressed(K::Escape) + typed("ab"), "ab", 12, "ab"},
      {"tab from 0", pressed(K::Tab) + typed("X"), "        X", 19, "        X"},
      {"tab from 2", typed("ab") + pressed(K::Tab) + typed("X"), "ab      X", 19, "ab      X"},
      {"tab from a multiple of 8", typed("abcdefgh") + pressed(K::Tab) + typed("X"), "abcdefgh        X", 27,
       "abcdefgh        X"},
      {"tab overwrites", typed("abcdefghij") + pressed(K::Home) + pressed(K::Tab), "        ij", 18, "        ij"},
      {"tab inserts", typed("ab") + pressed(K::Home) + pressed(K::Insert) + pressed(K::Tab), "        ab", 18,
       "        ab"},
      {"ctrl+j ignored", typed("ab") + pressed(K::CtrlJ) + typed("c"), "abc", 13, "abc"},
      {"function keys ignored", typed("a") + pressed(K::Function) + typed("b"), "ab", 12, "ab"},
      {"keys without a function beep", typed("a") + pressed(K::NoFunction, 2) + typed("b"), "ab", 12, "ab", 2},
      {"control character beeps", typed("a") + std::vector<Key>{charKey(7)} + typed("b"), "ab", 12, "ab", 1},
      {"cyrillic", typed("привет"_cp866), "привет"_cp866, 16, "привет"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a blank screen, or the text left by a longer earlier case would show up in
    // row 5.
    screen = Screen();
    screen.locate(5, 10);
    waits.clear();
    EXPECT_EQ(asUtf8(edit(c.keys)), asUtf8(c.line));
    // The editor leaves the cursor where Enter was pressed and does not end the line; that is why
    // row 6 has to stay empty below.
    EXPECT_EQ(cursorOf(screen), (CursorAt{5, c.cursorCol}));
    EXPECT_EQ(trimmedRowUtf8(screen, 5, 10), c.shown);
    EXPECT_EQ(trimmedRowUtf8(screen, 6), "");
    EXPECT_EQ(keys.beeps().size(), c.beeps);
  }
}

// Insert mode shows as the cursor's shape at the next wait.
TEST_F(EditorTest, WhichKeysEndInsertMode) {
  struct Case {
    KeyCode code;
    bool insertAfter;
  };
  // Insert itself is listed as false because the script has already pressed it once and a second
  // press switches the mode off. Ctrl+J ends insert mode although it changes nothing in the line,
  // while keys that beep or are ignored leave the mode on.
  const std::vector<Case> cases = {
      {K::Left, false},      {K::Right, false},   {K::Home, false},      {K::End, false},     {K::CtrlLeft, false},
      {K::CtrlRight, false}, {K::CtrlEnd, false}, {K::Escape, false},    {K::CtrlJ, false},   {K::Backspace, true},
      {K::Delete, true},     {K::Tab, true},      {K::NoFunction, true}, {K::Function, true}, {K::Insert, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    screen = Screen();
    shapes.clear();
    // Two steps left put the cursor between b and c, so there is text on both sides for the tested
    // key to act on.
    edit(typed("abcd") + pressed(K::Left, 2) + pressed(K::Insert) + std::vector<Key>{key(c.code)});
    // Four letters, two Lefts, Insert, the tested key and Enter make nine reads. Entry 7 is the
    // wait after Insert and entry 8 the wait after the tested key.
    ASSERT_EQ(shapes.size(), 9u);
    EXPECT_EQ(shapes[7], CursorShape::HalfBlock);
    EXPECT_EQ(shapes[8], c.insertAfter ? CursorShape::HalfBlock : CursorShape::Underline);
  }
  shapes.clear();
  edit(typed("ab") + pressed(K::Insert) + typed("c"));
  EXPECT_EQ(shapes[4], CursorShape::HalfBlock) << "typing keeps insert mode";
}

TEST_F(EditorTest, CursorVisibleWhileWaitingHiddenAfter) {
  // Five reads including Enter: the shape changes in entry 2, after the first Insert, and back in
  // entry 4, after the second. Typing b in between leaves it alone.
  edit(typed("a") + pressed(K::Insert) + typed("b") + pressed(K::Insert));
  EXPECT_EQ(shapes, (std::vector<CursorShape>{CursorShape::Underline, CursorShape::Underline, CursorShape::HalfBlock,
                                              CursorShape::HalfBlock, CursorShape::Underline}));
  EXPECT_EQ(visible, std::vector<bool>(5, true));
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(EditorTest, InsertModeOffAtStart) {
  // Ends with insert mode on and that shape last set on the screen. The second edit uses the same
  // screen, so its first wait shows whether a new editor resets the shape.
  edit(pressed(K::Insert));
  shapes.clear();
  edit(typed("a"));
  EXPECT_EQ(shapes.front(), CursorShape::Underline);
}

TEST_F(EditorTest, LineWrapsOverTheRowEnd) {
  screen.locate(5, 75);
  // From column 75 six letters reach column 80 and the other four take columns 1 to 4 of row 6.
  // Position 6 is therefore (6,1) and position 5 is (5,80), which is where Left has to cross the
  // row end.
  std::vector<Key> script =
      typed("abcdefghij") + pressed(K::Home) + pressed(K::End) + pressed(K::Left, 5) + pressed(K::Left);
  EXPECT_EQ(edit(script), "abcdefghij");
  EXPECT_EQ(trimmedRowUtf8(screen, 5, 75), "abcdef");
  EXPECT_EQ(trimmedRowUtf8(screen, 6), "ghij");
  EXPECT_EQ(waits[10], (CursorAt{6, 5})) << "after typing";
  EXPECT_EQ(waits[11], (CursorAt{5, 75})) << "after Home";
  EXPECT_EQ(waits[12], (CursorAt{6, 5})) << "after End";
  EXPECT_EQ(waits[16], (CursorAt{6, 1})) << "four back";
  EXPECT_EQ(waits[17], (CursorAt{5, 80})) << "five back";
  EXPECT_EQ(waits[18], (CursorAt{5, 79})) << "six back";
  EXPECT_EQ(screen.scrollCount(), 0u);
}

// The cursor never rests in the pending wrap: a line that ends in column 80
// puts it on the next row at once, with a blank written under it.
TEST_F(EditorTest, LineEndingInColumn80MovesCursorDown) {
  screen.locate(6, 1);
  // These letters are only there to be overwritten: the first Z turning into a blank proves that
  // the editor writes the cell under the cursor and does not merely move there.
  screen.print("ZZZZ", false);
  screen.locate(5, 75);
  edit(typed("abcdef"));
  EXPECT_EQ(waits[6], (CursorAt{6, 1}));
  EXPECT_EQ(trimmedRowUtf8(screen, 6), " ZZZ");
}

TEST_F(EditorTest, InsertPushesLastCharOverTheRowEnd) {
  screen.locate(5, 75);
  // The six letters end exactly in column 80, so one inserted character has to carry f over to row
  // 6, while the cursor stays behind the X in column 76.
  EXPECT_EQ(edit(typed("abcdef") + pressed(K::Home) + pressed(K::Insert) + typed("X")), "Xabcdef");
  EXPECT_EQ(trimmedRowUtf8(screen, 5, 75), "Xabcde");
  EXPECT_EQ(trimmedRowUtf8(screen, 6), "f");
  EXPECT_EQ(cursorOf(screen), (CursorAt{5, 76}));
}

TEST_F(EditorTest, DeletingBlanksTheCellsOfTheLongerLine) {
  screen.locate(5, 75);
  // Eight letters reach column 2 of row 6, but after three deletions the five left end in column
  // 79. Both cells in row 6 have to be blanked, or g and h would stay on the screen.
  EXPECT_EQ(edit(typed("abcdefgh") + pressed(K::Home) + pressed(K::Delete, 3)), "defgh");
  EXPECT_EQ(trimmedRowUtf8(screen, 5, 75), "defgh");
  EXPECT_EQ(trimmedRowUtf8(screen, 6), "");
  EXPECT_EQ(cursorOf(screen), (CursorAt{5, 75}));
}

TEST_F(EditorTest, RedrawScrollsWhenTheLineGrowsPastRow24) {
  screen.locate(24, 71);
  // Nine letters end in column 79, and X makes ten, which end in column 80. Y makes eleven, so the
  // window scrolls and the start of the line moves up to row 23. The editor has to follow it
  // there: the cursor ends two cells past column 71, now on row 23.
  Text line = edit(typed("abcdefghi") + pressed(K::Home) + pressed(K::Insert) + typed("X") + typed("Y"));
  EXPECT_EQ(line, "XYabcdefghi");
  EXPECT_EQ(waits[12], (CursorAt{24, 72})) << "ten characters still fit in row 24";
  EXPECT_EQ(screen.scrollCount(), 1u);
  EXPECT_EQ(trimmedRowUtf8(screen, 23, 71), "XYabcdefgh");
  EXPECT_EQ(trimmedRowUtf8(screen, 24), "i");
  EXPECT_EQ(cursorOf(screen), (CursorAt{23, 73}));
}

TEST_F(EditorTest, TypingPastColumn80OfRow24Scrolls) {
  screen.locate(24, 75);
  edit(typed("abcdefg"));
  EXPECT_EQ(screen.scrollCount(), 1u);
  // The scroll comes with the sixth letter, not the seventh: f fills column 80 and the cursor has
  // to move on at once. The g then lands on the new row without a second scroll.
  EXPECT_EQ(waits[6], (CursorAt{24, 1}));
  EXPECT_EQ(trimmedRowUtf8(screen, 23, 75), "abcdef");
  EXPECT_EQ(trimmedRowUtf8(screen, 24), "g");
}

TEST_F(EditorTest, LineHoldsAtMost255Characters) {
  screen.locate(1, 1);
  Text line = edit(typed(std::string(256, 'a')));
  EXPECT_EQ(line, std::string(255, 'a'));
  EXPECT_EQ(keys.beeps(), std::vector<std::size_t>{256}) << "the 256th key beeps";
  // 255 = 3 * 80 + 15, so the line takes three full rows and 15 cells of the fourth.
  EXPECT_EQ(cursorOf(screen), (CursorAt{4, 16}));
  EXPECT_EQ(trimmedRowUtf8(screen, 4), std::string(15, 'a'));
}

TEST_F(EditorTest, FullLineTakesOverwritesButNotInserts) {
  screen.locate(1, 1);
  // Counting keys: Home is 256, b is 257, Insert is 258 and c is 259, which beeps because nothing
  // more fits. The first Right only moves over text. The last one, key 262, would have to add a
  // blank at the end, so it beeps too.
  Text line = edit(typed(std::string(255, 'a')) + pressed(K::Home) + typed("b") + pressed(K::Insert) + typed("c") +
                   pressed(K::Right) + pressed(K::End) + pressed(K::Right));
  EXPECT_EQ(line, "b" + std::string(254, 'a'));
  EXPECT_EQ(keys.beeps(), (std::vector<std::size_t>{259, 262}));
}

TEST_F(EditorTest, TabStopsAtTheLimit) {
  screen.locate(1, 1);
  // From position 250 the next tab stop is 256, six blanks away, but only five fit below the
  // limit. Those five are kept and the key beeps once.
  Text line = edit(typed(std::string(250, 'a')) + pressed(K::Tab));
  EXPECT_EQ(line, std::string(250, 'a') + std::string(5, ' '));
  EXPECT_EQ(keys.beeps().size(), 1u);
}

TEST_F(EditorTest, KeyboardGoneStopsWithStatus1) {
  // Set up without edit, which would add an Enter: here the keys have to run out in the middle of
  // a line.
  keys = FakeKeySource("ab");
  screen.locate(5, 1);
  try {
    LineEditor(screen, keys).run();
    // FAIL leaves the test at once, so the checks after the handler run only when the stop was
    // thrown.
    FAIL() << "returned";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  EXPECT_EQ(trimmedRowUtf8(screen, 5), "ab");
  EXPECT_EQ(trimmedRowUtf8(screen, 6), "");
  // The cursor has to be hidden on this way out as well, although run does not return normally.
  EXPECT_FALSE(screen.cursorVisible());
}

}  // namespace
}  // namespace console
