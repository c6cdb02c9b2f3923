#include "terminal/presenter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/cp866.h"
#include "tests/support/escaped_bytes.h"
#include "tests/support/test_name.h"
#include "tests/terminal/terminfo_entry.h"

namespace terminal {

using console::CursorShape;
using console::Screen;
namespace {

using namespace console::literals;

std::string visible(std::string_view bytes) { return console::testing::escapedBytes(bytes); }

std::string frame(Presenter& presenter, const Screen& screen) {
  std::string out;
  presenter.present(screen, out);
  return out;
}

void put(Screen& screen, int row, int col, int color, std::string_view text) {
  screen.locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
  screen.setColor(static_cast<std::int16_t>(color));
  screen.print(text, false);
}

// A few cells written after a frame that is already on the terminal, and
// the bytes that bring it up to date.
TEST(Presenter, SmallChangesCostTheirCellsAndTheShortestMovesAndColours) {
  struct Put {
    int row, col, color;
    std::string_view text;
  };
  struct Case {
    const char* label;
    const char* term;
    const char* extra;        // an announcement beside the entry, or ""
    std::vector<Put> before;  // drawn before the first frame
    std::vector<Put> puts;
    const char* bytes;
  };
  const Case cases[] = {
      {"one changed cell: one address, one colour, one character",
       "xterm-256color",
       "",
       {},
       {{3, 5, 10, "A"}},
       "\x1b[3;5H\x1b[38;5;83mA"},
      {"colour only where it changes",
       "xterm-256color",
       "",
       {},
       {{2, 1, 6, "ab"}, {2, 3, 6, "c"}, {2, 4, 7, "d"}},
       "\x1b[2;1H\x1b[38;5;130mabc\x1b[38;5;248md"},
      {"runs in the terminal's current colour go first",
       "xterm-256color",
       "",
       {},
       {{2, 1, 6, "b"}, {20, 1, 7, "g"}},
       "\x1b[20;1Hg\x1b[2;1H\x1b[38;5;130mb"},
      // One blank between is cheaper to write; far right is a relative move,
      // down and one back a move and a backspace, far down-left an address.
      {"short gaps rewritten, long ones moved over",
       "xterm-256color",
       "",
       {},
       {{4, 10, 7, "x"}, {4, 12, 7, "y"}, {4, 30, 7, "z"}, {9, 30, 7, "w"}, {20, 2, 7, "v"}},
       "\x1b[4;10Hx y\x1b[17Cz\x1b[5B\bw\x1b[20;2Hv"},
      // Yellow is bold brown; brown after it needs a reset to lose the bold;
      // dark grey is bold black.
      {"eight colours make bright colours bold",
       "xterm",
       "",
       {},
       {{1, 1, 14, "Y"}, {1, 2, 6, "b"}, {1, 3, 8, "g"}},
       "\x1b[1;1H\x1b[1;33mY\x1b[0;33;40mb\x1b[1;30mg"},
      {"exact RGB where the terminal announces it",
       "tmux-256color",
       "truecolor",
       {},
       {{1, 1, 6, "b"}},
       "\x1b[1;1H\x1b[38;2;170;85;0mb"},
      {"blink is an attribute and its end a reset",
       "xterm-256color",
       "",
       {},
       {{1, 1, 16 + 12, "!"}, {1, 2, 12, "?"}},
       "\x1b[1;1H\x1b[5;38;5;203m!\x1b[0;38;5;203;48;5;16m?"},
      {"black on black needs no colour and shows no letters",
       "xterm-256color",
       "",
       {{1, 1, 2, "@"}},
       {{1, 1, 0, "qqq"}},
       "\x1b[1;1H   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto caps = *c.extra ? testing::terminfoEntry(c.term, c.extra) : testing::terminfoEntry(c.term);
    if (!caps) continue;
    Presenter presenter(*caps);
    Screen screen;
    for (const Put& p : c.before) put(screen, p.row, p.col, p.color, p.text);
    frame(presenter, screen);
    for (const Put& p : c.puts) put(screen, p.row, p.col, p.color, p.text);
    EXPECT_EQ(visible(frame(presenter, screen)), visible(c.bytes));
  }
}

TEST(Presenter, TheCursorIsPlacedShownAndShapedAtTheEnd) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color");
  Presenter presenter(caps);
  Screen screen;
  frame(presenter, screen);
  screen.locate(23, 10);
  screen.setCursorVisible(true);
  EXPECT_EQ(visible(frame(presenter, screen)), visible("\x1b[23;10H\x1b[?12l\x1b[?25h\x1b[3 q"));
  screen.setCursorShape(CursorShape::HalfBlock);
  EXPECT_EQ(visible(frame(presenter, screen)), visible("\x1b[1 q"));
  put(screen, 23, 10, 7, "w");  // an echo leaves the cursor where it belongs
  EXPECT_EQ(visible(frame(presenter, screen)), visible("w"));
  screen.locate(23, 1);
  EXPECT_EQ(visible(frame(presenter, screen)), visible("\r"));
  screen.setCursorVisible(false);
  EXPECT_EQ(visible(frame(presenter, screen)), visible("\x1b[?25l"));
}

TEST(Presenter, EntriesWithOddColourStringsGetWholeSequencesAfterAReset) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm");
  // As an entry whose colour strings are not plain SGR would be loaded.
  WholeSequences whole;
  whole.bold = "<b>";
  const AttributeCodes& codes = caps.codes();
  for (std::size_t i = 0; i < 16; ++i) whole.foreground[i] = "<f" + codes.foreground[i] + ">";
  for (std::size_t i = 0; i < 8; ++i) whole.background[i] = "<g" + codes.background[i] + ">";
  caps.attributeCodes = whole;
  caps.resetAttributes = "<0>";
  Presenter presenter(caps);
  Screen screen;
  frame(presenter, screen);
  put(screen, 1, 1, 14, "Y");
  put(screen, 1, 2, 6, "b");
  EXPECT_EQ(visible(frame(presenter, screen)), visible("\x1b[1;1H<0><b><f33><g40>Y<0><f33><g40>b"));
}

TEST(Presenter, FirstFramePaintsEveryCellBlackAndASecondSendsNothing) {
  for (const char* term : {"xterm-256color", "tmux-256color", "xterm", "screen", "linux", "vt100"}) {
    auto caps = testing::terminfoEntry(term);
    if (!caps) continue;
    Presenter presenter(*caps);
    Screen screen;
    put(screen, 12, 40, 14, "Ёж"_cp866);
    screen.setCursorVisible(true);
    std::string first = frame(presenter, screen);
    EXPECT_EQ(presenter.stats().cellsWritten, 2000u) << term;
    if (caps->colorMode != ColorMode::Mono) {
      EXPECT_NE(first.find(caps->codes().background[0]), std::string::npos) << term << ": " << visible(first);
    }
    EXPECT_EQ(visible(frame(presenter, screen)), "") << term;
    presenter.forget();
    EXPECT_EQ(frame(presenter, screen).size(), first.size()) << term;
  }
}

TEST(Presenter, CodePageCellsGoOutAsUtf8) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color");
  struct Case {
    std::uint8_t ch;
    const char* utf8;
  };
  const Case cases[] = {
      {0x80, "\xD0\x90"},      // А
      {0xEF, "\xD1\x8F"},      // я
      {0xF0, "\xD0\x81"},      // Ё
      {0xC9, "\xE2\x95\x94"},  // ╔
      {0xB0, "\xE2\x96\x91"},  // ░
      {0xDB, "\xE2\x96\x88"},  // █
      {0x01, "\xE2\x98\xBA"},  // ☺, not a control byte
      {0x1B, "\xE2\x86\x90"},  // ←, not Esc
      {0x07, "\xE2\x80\xA2"},  // •, not a bell
      {0x7F, "\xE2\x8C\x82"},  // ⌂, not Delete
      {0x00, " "},
  };
  for (const auto& c : cases) {
    Presenter presenter(caps);
    Screen screen;
    frame(presenter, screen);
    screen.locate(1, 1);
    screen.putChar(c.ch);
    EXPECT_EQ(visible(frame(presenter, screen)), visible(std::string("\x1b[1;1H") + c.utf8))
        << "byte " << static_cast<int>(c.ch);
  }
}

TEST(Presenter, NoControlByteEverLeavesOutsideAnEscapeSequence) {
  for (const char* term : {"xterm-256color", "tmux-256color", "xterm", "linux"}) {
    auto caps = testing::terminfoEntry(term);
    if (!caps) continue;
    Presenter presenter(*caps);
    Screen screen;
    screen.locate(1, 1);
    for (int i = 0; i < 2000; ++i) {
      screen.setColor(static_cast<std::int16_t>(i % 32));
      screen.putChar(static_cast<std::uint8_t>(i % 256));
    }
    std::string out = frame(presenter, screen);
    // Only ESC [ ... final, ESC ( B and the carriage return of a move may
    // carry bytes below 0x20.
    for (std::size_t i = 0; i < out.size(); ++i) {
      auto c = static_cast<unsigned char>(out[i]);
      if (c == 0x1b && i + 1 < out.size() && out[i + 1] == '[') {
        i += 2;
        while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7e)) ++i;
      } else if (c == 0x1b && i + 2 < out.size() && out[i + 1] == '(') {
        i += 2;
      } else if (c == 0x0f || c == '\r' || c == '\b') {
        continue;  // parts of sgr0 and of the moves of some entries
      } else {
        ASSERT_FALSE(c < 0x20 || c == 0x7f) << term << ": byte " << int{c} << " at " << i;
      }
    }
  }
}

TEST(Presenter, WithoutColoursTextInItsBackgroundColourGoesOutAsBlanks) {
  LOAD_ENTRY_OR_SKIP(caps, "vt220");
  Presenter presenter(caps);
  Screen screen;
  frame(presenter, screen);
  put(screen, 1, 1, 0, Screen::repeatChar(80, "*"));
  put(screen, 23, 1, 7, "команда? "_cp866);
  put(screen, 23, 10, 0, "qqqq");
  put(screen, 23, 14, 10, "Здоровье"_cp866);
  std::string out = frame(presenter, screen);
  EXPECT_EQ(out.find_first_of("*q"), std::string::npos) << visible(out);
  EXPECT_NE(out.find("\xD0\x97"), std::string::npos) << visible(out);  // З
}

// Where writing the bottom-right cell scrolls, it is written with the
// margins off, or one cell to the left and pushed right by an insert.
TEST(Presenter, BottomRightCellIsWrittenWithoutScrolling) {
  struct Case {
    const char* label;
    const char* term;
    void (*change)(TerminfoEntry&);
    const char* bytes;
  };
  const Case cases[] = {
      {"ansi: insert a character", "ansi", nullptr, "\x1b[25;79H\x1b[32m@\x1b[D\x1b[1@ "},
      {"insert mode", "ansi",
       [](TerminfoEntry& e) {
         e.strings.erase("ich");
         e.strings["smir"] = "\x1b[4h";
         e.strings["rmir"] = "\x1b[4l";
       },
       "\x1b[25;79H\x1b[32m@\x1b[D\x1b[4h \x1b[4l"},
      {"margins off", "xterm", [](TerminfoEntry& e) { e.flags.erase("xenl"); }, "\x1b[25;80H\x1b[?7l\x1b[32m@\x1b[?7h"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto entry = readTerminfoEntry(c.term, error);
    if (!entry) continue;
    if (c.change) c.change(*entry);
    auto caps = interpretTerminfoEntry(*entry, {c.term, {}}, error);
    ASSERT_TRUE(caps) << error;
    ASSERT_TRUE(caps->bottomRightScrolls) << c.label;
    Presenter presenter(*caps);
    Screen screen;
    frame(presenter, screen);
    put(screen, 25, 80, 2, "@");
    EXPECT_EQ(visible(frame(presenter, screen)), visible(c.bytes)) << c.label;
  }
}

TEST(Presenter, BottomRightCellIsLeftAloneWhereWritingItScrolls) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm");
  caps.bottomRightScrolls = true;
  Presenter presenter(caps);
  Screen screen;
  frame(presenter, screen);
  put(screen, 25, 79, 7, "ab");
  // The cursor still stands on the unwritten cell: one step back reaches 79.
  EXPECT_EQ(visible(frame(presenter, screen)), visible("\ba"));
}

// The village after the player has typed "w" at the prompt, and after the
// step: the player moves one cell, the moves counter gains one, the echo is
// blanked and the cursor goes back to the prompt.
void drawVillage(Screen& screen, int playerCol, std::string_view moves, bool echo) {
  for (int row = 2; row <= 22; ++row) put(screen, row, 1, 2, Screen::repeatChar(80, "*"));
  put(screen, 3, 3, 6, Screen::repeatChar(10, "#"));
  for (int row = 4; row <= 7; ++row) {
    put(screen, row, 3, 6, "#");
    put(screen, row, 4, 0, Screen::repeatChar(8, "*"));
    put(screen, row, 12, 6, row == 5 ? "\\" : "#");
  }
  put(screen, 8, 3, 6, Screen::repeatChar(10, "#"));
  put(screen, 15, 40, 14, "@");
  put(screen, 5, playerCol, 2, "@");
  put(screen, 23, 1, 0, Screen::repeatChar(80, "q"));
  put(screen, 23, 15, 12, "здоровье 10"_cp866);
  put(screen, 23, 60, 7, moves);
  put(screen, 23, 1, 7, "команда? "_cp866);
  if (echo) screen.print("w", false);
  screen.setCursorVisible(true);
}

class PresenterOn : public ::testing::TestWithParam<const char*> {};

TEST_P(PresenterOn, APlayerStepCostsAFewDozenBytes) {
  LOAD_ENTRY_OR_SKIP(caps, GetParam());
  Presenter presenter(caps);
  Screen screen;
  drawVillage(screen, 6, " 7 ", true);
  frame(presenter, screen);
  screen.clear();
  drawVillage(screen, 7, " 8 ", false);
  std::string step = frame(presenter, screen);
  std::printf("[ bytes    ] a player step on %s: %zu bytes: %s\n", GetParam(), step.size(), visible(step).c_str());
  EXPECT_LE(step.size(), 50u) << visible(step);
}

INSTANTIATE_TEST_SUITE_P(Terminals, PresenterOn, ::testing::Values("xterm-256color", "tmux-256color"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return testing_support::testName(param.param);
                         });

}  // namespace
}  // namespace terminal
