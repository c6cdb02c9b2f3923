#include "terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/terminal/terminfo_entry.h"

#include <curses.h>
#include <term.h>

namespace terminal {

using console::CursorShape;
using console::KeyCode;
namespace {

TEST(TerminalCaps, ColourModeFollowsTheEntryAndWhatTheEmulatorSaysOfItself) {
  struct Case {
    const char* term;
    std::map<std::string, std::string, std::less<>> variables;
    ColorMode mode;
  };
  // Neighbouring rows differ in one thing. VTE_VERSION 3405 lifts xterm to 256 colours, 7006 to
  // true colour, and "none", not being a number, changes nothing. COLORTERM counts as "truecolor"
  // or "24bit", not as "yes".
  const Case cases[] = {
      {"xterm-256color", {}, ColorMode::Indexed256},
      {"tmux-256color", {}, ColorMode::Indexed256},
      {"xterm-256color", {{"COLORTERM", "truecolor"}}, ColorMode::TrueColor},
      {"tmux-256color", {{"COLORTERM", "24bit"}}, ColorMode::TrueColor},
      {"xterm-256color", {{"COLORTERM", "yes"}}, ColorMode::Indexed256},
      {"xterm-256color", {{"VTE_VERSION", "7006"}}, ColorMode::TrueColor},
      // Stock xterm and mlterm start with 8-colour entries but show 256 colours.
      {"xterm", {}, ColorMode::Ansi8},
      {"xterm", {{"XTERM_VERSION", "XTerm(379)"}}, ColorMode::Indexed256},
      {"xterm", {{"MLTERM", "3.9.3"}}, ColorMode::Indexed256},
      {"xterm", {{"VTE_VERSION", "3405"}}, ColorMode::Indexed256},
      {"xterm", {{"VTE_VERSION", "7006"}}, ColorMode::TrueColor},
      {"xterm", {{"VTE_VERSION", "none"}}, ColorMode::Ansi8},
      {"xterm", {{"KONSOLE_VERSION", "230804"}}, ColorMode::TrueColor},
      {"xterm", {{"KITTY_WINDOW_ID", "1"}}, ColorMode::TrueColor},
      {"xterm", {{"WT_SESSION", "b1d5"}}, ColorMode::TrueColor},
      {"xterm", {{"TERM_PROGRAM", "iTerm.app"}}, ColorMode::TrueColor},
      {"xterm", {{"TERM_PROGRAM", "Apple_Terminal"}}, ColorMode::Indexed256},
      {"xterm", {{"TERM_PROGRAM", "tmux"}}, ColorMode::Ansi8},
      {"xterm", {{"COLORTERM", "truecolor"}}, ColorMode::TrueColor},
      {"xterm", {{"COLORTERM", "yes"}}, ColorMode::Ansi8},
      // Inside a multiplexer the emulator's variables are inherited and say
      // nothing of what passes through.
      {"xterm", {{"XTERM_VERSION", "XTerm(379)"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, ColorMode::Ansi8},
      {"xterm", {{"XTERM_VERSION", "XTerm(379)"}, {"STY", "12.pts-0.host"}}, ColorMode::Ansi8},
      {"screen", {{"XTERM_VERSION", "XTerm(379)"}}, ColorMode::Ansi8},
      {"screen", {{"COLORTERM", "truecolor"}}, ColorMode::Ansi8},
      {"tmux-256color", {{"KITTY_WINDOW_ID", "1"}}, ColorMode::Indexed256},
      // The console's own colour 3 is already brown.
      {"linux", {{"KONSOLE_VERSION", "230804"}}, ColorMode::Ansi8},
      {"linux", {}, ColorMode::Ansi8},
      // A hint raises the colours, never gives colours to an entry without them.
      {"vt100", {}, ColorMode::Mono},
      {"vt220", {{"XTERM_VERSION", "XTerm(379)"}}, ColorMode::Mono},
  };
  for (const auto& c : cases) {
    std::string error;
    auto caps = loadTerminalCaps(TerminalEnvironment{c.term, c.variables}, error);
    // A missing entry passes over its own rows only. LOAD_ENTRY_OR_SKIP would not do here, since
    // GTEST_SKIP returns from the whole test.
    if (!caps) continue;
    std::string env;
    // Many rows share one TERM, so a failure has to print the variables as well to show which row
    // it was.
    for (const auto& [name, value] : c.variables) env += " " + name + "=" + value;
    EXPECT_EQ(caps->colorMode, c.mode) << c.term << env;
  }
}

TEST(TerminalCaps, AHintedXtermGetsThePcShades) {
  // Loaded first, without variables: it skips the test where xterm is not installed and gives the
  // eight-colour codes to compare with.
  LOAD_ENTRY_OR_SKIP(plain, "xterm");
  std::string error;
  auto caps = loadTerminalCaps(TerminalEnvironment{"xterm", {{"XTERM_VERSION", "XTerm(379)"}}}, error);
  ASSERT_TRUE(caps) << error;
  // The xterm colour cube numbers a shade 16 + 36r + 6g + b, each level from 0 to 5. So 130 is
  // r=3, g=1, b=0, and the background's 16 is the cube's black.
  EXPECT_EQ(caps->codes().foreground[6], "38;5;130");  // brown, not the yellow of ANSI 3
  EXPECT_EQ(caps->codes().foreground[14], "38;5;227");
  EXPECT_EQ(caps->codes().background[0], "48;5;16");
  EXPECT_FALSE(caps->foregroundBold[14]);
  EXPECT_EQ(plain.codes().foreground[6], "33");
}

TEST(TerminalCaps, EightColoursShowBrightAsBoldBaseColour) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm");
  // Eight codes must serve sixteen colours: 14 is 8 + 6, so it shares the code of 6 and only the
  // bold flag tells them apart.
  EXPECT_EQ(caps.codes().foreground[14], caps.codes().foreground[6]);  // yellow is bold brown
  EXPECT_TRUE(caps.foregroundBold[14]);
  EXPECT_FALSE(caps.foregroundBold[6]);
  EXPECT_EQ(caps.codes().foreground[6], "33");
  // PC numbers hold blue in bit 0 and red in bit 2, ANSI the other way round. So 1 (001) becomes 4
  // (100), giving 30 + 4, and 6 (110) becomes 3 (011), giving 33.
  EXPECT_EQ(caps.codes().foreground[1], "34");  // PC blue is ANSI 4
  EXPECT_EQ(caps.codes().background[0], "40");
}

TEST(TerminalCaps, ExactRgbWhereAnnounced) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color", "truecolor");
  EXPECT_EQ(caps.codes().foreground[6], "38;2;170;85;0");
  EXPECT_EQ(caps.codes().background[0], "48;2;0;0;0");
  // A bright colour with a code of its own must not be made bold as well.
  EXPECT_FALSE(caps.foregroundBold[15]);
}

TEST(TerminalCaps, CursorAddressesAndShapesComeFromTheEntry) {
  LOAD_ENTRY_OR_SKIP(caps, "tmux-256color");
  // Row first, then column, both counted from 1.
  EXPECT_EQ(caps.cursorTo(1, 1), "\x1b[1;1H");
  EXPECT_EQ(caps.cursorTo(25, 80), "\x1b[25;80H");
  EXPECT_EQ(caps.cursorShape[static_cast<std::size_t>(CursorShape::Underline)], "\x1b[3 q");
  EXPECT_EQ(caps.resetCursorShape, "\x1b[2 q");
  EXPECT_EQ(caps.enterAltScreen, "\x1b[?1049h");
  EXPECT_FALSE(caps.bottomRightScrolls);
}

// The cursor tables are what the database's own expansion gives, whether a
// pattern is expanded here (text, %i, %p1, %p2, %d) or by the database.
TEST(TerminalCaps, CursorTablesAreTheDatabasesExpansions) {
  const char* const patterns[] = {
      "\x1b[%i%p1%d;%p2%dH",
      "\x1b[%p1%d;%p2%dH",
      "%p2%d,%p1%d%%x",
      "\x1b[%i%p1%d;%p2%d;%p1%dH",
      "\x1b=%p1%' '%+%c%p2%' '%+%c",
      "\x1b[%i%d;%dH",
      "\x1b[%p1%02d;%p2%03dH",
      "\x1b[%p1%dX",
      "%p1%i%d;%p2%d",
      "%p1%d;%p3%d;%p2%dH",
  };
  for (const char* pattern : patterns) {
    TerminfoEntry entry;
    entry.name = "plain";
    entry.strings.emplace("cup", pattern);
    entry.strings.emplace("cuf", pattern);
    entry.strings.emplace("cud", pattern);
    std::string error;
    auto caps = interpretTerminfoEntry(entry, {"plain", {}}, error);
    ASSERT_TRUE(caps) << pattern << ": " << error;
    for (int row = 1; row <= console::Screen::kRows; ++row) {
      for (int col = 1; col <= console::Screen::kCols; ++col) {
        ASSERT_EQ(caps->cursorTo(row, col), tiparm(pattern, row - 1, col - 1, 0, 0, 0, 0, 0, 0, 0))
            << pattern << " at " << row << "," << col;
      }
    }
    for (int n = 1; n < console::Screen::kCols; ++n)
      ASSERT_EQ(caps->cursorRight[n], tiparm(pattern, n, 0, 0, 0, 0, 0, 0, 0, 0)) << pattern;
    for (int n = 1; n < console::Screen::kRows; ++n)
      ASSERT_EQ(caps->cursorDown[n], tiparm(pattern, n, 0, 0, 0, 0, 0, 0, 0, 0)) << pattern;
  }
}

// A pattern that names parameters past the two of a cursor address gets 0
// for them, the same at every expansion.
TEST(TerminalCaps, ParametersPastTheSecondAreZero) {
  TerminfoEntry entry;
  entry.name = "third";
  entry.strings.emplace("cup", "%p1%d;%p3%d;%p9%d;%p2%dH");
  std::string error;
  auto caps = interpretTerminfoEntry(entry, {"third", {}}, error);
  ASSERT_TRUE(caps) << error;
  EXPECT_EQ(caps->cursorTo(3, 4), "2;0;0;3H");
  EXPECT_EQ(caps->addressOf(2, 3), caps->addressOf(2, 3));
}

TEST(TerminalCaps, ScreenHasNoCursorShape) {
  LOAD_ENTRY_OR_SKIP(caps, "screen");
  EXPECT_TRUE(caps.cursorShape[0].empty());
  EXPECT_TRUE(caps.resetCursorShape.empty());
}

TEST(TerminalCaps, OldEntriesLoseTheirDelays) {
  LOAD_ENTRY_OR_SKIP(caps, "vt100");  // cup=\E[%i%p1%d;%p2%dH$<5>, bold=\E[1m$<2>
  // The %i in the pattern adds one to both numbers, so the expansion gets 1 and 2 to print 2 and
  // 3. The $<5> is a delay mark, which would show as text if it were sent.
  EXPECT_EQ(caps.cursorTo(2, 3), "\x1b[2;3H");
  EXPECT_EQ(caps.resetAttributes, "\x1b[m\x0f");
  // Only the parameter is kept, without the escape and the final m, so that it can be joined with
  // others in one sequence.
  EXPECT_EQ(caps.codes().bold, "1");
  EXPECT_TRUE(std::holds_alternative<SgrParameters>(caps.attributeCodes));
  EXPECT_TRUE(caps.foregroundBold[15]);  // no colours: bright is bold
}

TEST(TerminalCaps, TerminfoKeysAreOffered) {
  LOAD_ENTRY_OR_SKIP(caps, "tmux-256color");
  bool ctrlLeft = false;
  for (const auto& [bytes, key] : caps.keys)
    ctrlLeft = ctrlLeft || (bytes == "\x1b[1;5D" && key.code == KeyCode::CtrlLeft);
  EXPECT_TRUE(ctrlLeft);
}

TEST(TerminalCaps, KeypadModeAndCursorColourWhereTheTerminalTakesThem) {
  struct Case {
    const char* term;
    const char* keypadOn;
    const char* keypadOff;
    bool cursorColour;  // only where the sequences cannot show as text
  };
  const Case cases[] = {
      {"xterm-256color", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", true},
      {"xterm", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", true},
      {"tmux-256color", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", true},
      {"rxvt-unicode-256color", "\x1b=", "\x1b>", false},  // answers no cursor colour question
      {"screen", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", false},
      {"linux", "", "", false},
      {"vt220", "", "", false},
      {"ansi", "", "", false},
  };
  for (const auto& c : cases) {
    auto caps = testing::terminfoEntry(c.term);
    if (!caps) continue;
    EXPECT_EQ(caps->keypadOn, c.keypadOn) << c.term;
    EXPECT_EQ(caps->keypadOff, c.keypadOff) << c.term;
    EXPECT_EQ(caps->cursorColorOn, c.cursorColour ? "\x1b]12;rgb:aa/aa/aa\a" : "") << c.term;
    EXPECT_EQ(caps->cursorColorQuery, c.cursorColour ? "\x1b]12;?\a" : "") << c.term;
  }
}

TEST(TerminalCaps, BottomRightCellWaysComeFromTheEntry) {
  LOAD_ENTRY_OR_SKIP(ansi, "ansi");  // auto margins without xenl
  EXPECT_TRUE(ansi.bottomRightScrolls);
  // Inserting a character shifts the rest of the row right, which can fill the last cell without
  // printing there.
  EXPECT_EQ(ansi.insertCharacter, "\x1b[1@");
  EXPECT_TRUE(ansi.marginsOff.empty());
  // If xterm is missing the test is skipped from here on, with the ansi checks already made.
  LOAD_ENTRY_OR_SKIP(xterm, "xterm");
  EXPECT_FALSE(xterm.bottomRightScrolls);
}

// Capability strings are expanded with numbers only: a string operation
// would read a number as the address of a text.
TEST(TerminalCaps, PatternsWithStringParametersAreTakenAsAbsent) {
  TerminfoEntry entry;
  entry.name = "odd";
  entry.strings = {
      {"cup", "\x1b[%i%p1%d;%p2%dH"}, {"setaf", "\x1b[%p1%sm"}, {"setab", "\x1b[4%p1%dm"}, {"cuf", "\x1b[%p1%lC"}};
  entry.numbers = {{"colors", 8}};
  std::string error;
  auto caps = interpretTerminfoEntry(entry, {}, error);
  ASSERT_TRUE(caps) << error;
  EXPECT_EQ(caps->colorMode, ColorMode::Mono);
  EXPECT_TRUE(caps->cursorRight[5].empty());
  EXPECT_EQ(caps->cursorTo(2, 3), "\x1b[2;3H");

  for (const char* cup : {"\x1b[%p1%s;%p2%dH", "\x1b[%p1%5l;%p2%dH", "\x1b[%p1%:-3s;%p2%dH", "%p1%l%d",
                          "\x1b[%p1%2%%l;%p2%dH",  // the "%" after a width is an operation of its own
                          "%p1%d%p%%l"}) {         // "%p" takes the "%" after it for its digit
    entry.strings["cup"] = cup;
    EXPECT_FALSE(interpretTerminfoEntry(entry, {}, error)) << cup;
    EXPECT_FALSE(error.empty());
  }
  entry.strings["cup"] = "\x1b[%i%p1%d;%p2%dH%%s";  // a literal percent sign before an s
  EXPECT_TRUE(interpretTerminfoEntry(entry, {}, error));
}

// The refusal names the TERM it was given, but nothing of it can act on the
// player's terminal (a title set, a screen cleared), and a long one is cut.
TEST(TerminalCaps, ARefusedTermIsNamedEscapedAndCut) {
  struct Case {
    std::string term;
    std::string named;
  };
  const Case cases[] = {
      {"xterm\x1b]0;x\a", "«xterm\\x1B]0;x\\x07»"},
      {std::string(2000, 'x'), "«" + std::string(64, 'x') + "…»"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(loadTerminalCaps({c.term, {}}, error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_LT(error.size(), 300u) << error;
  }
  TerminfoEntry cursorless;
  cursorless.name = "odd\x1b[2Jname";
  std::string error;
  EXPECT_FALSE(interpretTerminfoEntry(cursorless, {}, error));
  EXPECT_NE(error.find("«odd\\x1B[2Jname»"), std::string::npos) << error;
}

TEST(TerminalCaps, RefusesUnknownAndCursorlessTerminals) {
  // An unknown name, an empty name, and a known terminal that cannot address its cursor.
  for (const char* term : {"no-such-terminal-here", "", "dumb"}) {
    std::string error;
    EXPECT_FALSE(loadTerminalCaps({term, {}}, error)) << term;
    EXPECT_FALSE(error.empty()) << term;
  }
}

}  // namespace
}  // namespace terminal
