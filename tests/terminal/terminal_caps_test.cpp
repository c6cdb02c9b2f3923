#include "console/terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include "tests/terminal/terminfo_entry.h"

namespace console::terminal {
namespace {

TEST(TerminalCaps, ColourModeFollowsTheEntryAndColorterm) {
  struct Case {
    const char* term;
    const char* colorTerm;
    ColorMode mode;
  };
  const Case cases[] = {
      {"xterm-256color", "", ColorMode::Indexed256},
      {"tmux-256color", "", ColorMode::Indexed256},
      {"xterm-256color", "truecolor", ColorMode::TrueColor},
      {"tmux-256color", "24bit", ColorMode::TrueColor},
      {"xterm-256color", "yes", ColorMode::Indexed256},
      // An inherited COLORTERM does not lift an 8-colour entry.
      {"screen", "truecolor", ColorMode::Ansi8},
      {"xterm", "", ColorMode::Ansi8},
      {"linux", "", ColorMode::Ansi8},
      {"vt100", "", ColorMode::Mono},
  };
  for (const auto& c : cases) {
    auto caps = testing::terminfoEntry(c.term, c.colorTerm);
    if (!caps) continue;
    EXPECT_EQ(caps->colorMode, c.mode) << c.term << " COLORTERM=" << c.colorTerm;
  }
}

TEST(TerminalCaps, EightColoursShowBrightAsBoldBaseColour) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm");
  EXPECT_EQ(caps.codes().foreground[14], caps.codes().foreground[6]);  // yellow is bold brown
  EXPECT_TRUE(caps.foregroundBold[14]);
  EXPECT_FALSE(caps.foregroundBold[6]);
  EXPECT_EQ(caps.codes().foreground[6], "33");
  EXPECT_EQ(caps.codes().foreground[1], "34");  // PC blue is ANSI 4
  EXPECT_EQ(caps.codes().background[0], "40");
}

TEST(TerminalCaps, ExactRgbWhereAnnounced) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color", "truecolor");
  EXPECT_EQ(caps.codes().foreground[6], "38;2;170;85;0");
  EXPECT_EQ(caps.codes().background[0], "48;2;0;0;0");
  EXPECT_FALSE(caps.foregroundBold[15]);
}

TEST(TerminalCaps, CursorAddressesAndShapesComeFromTheEntry) {
  LOAD_ENTRY_OR_SKIP(caps, "tmux-256color");
  EXPECT_EQ(caps.cursorTo(1, 1), "\x1b[1;1H");
  EXPECT_EQ(caps.cursorTo(25, 80), "\x1b[25;80H");
  EXPECT_EQ(caps.cursorShape[static_cast<std::size_t>(CursorShape::Underline)], "\x1b[3 q");
  EXPECT_EQ(caps.resetCursorShape, "\x1b[2 q");
  EXPECT_EQ(caps.enterAltScreen, "\x1b[?1049h");
  EXPECT_FALSE(caps.bottomRightScrolls);
}

TEST(TerminalCaps, ScreenHasNoCursorShape) {
  LOAD_ENTRY_OR_SKIP(caps, "screen");
  EXPECT_TRUE(caps.cursorShape[0].empty());
  EXPECT_TRUE(caps.resetCursorShape.empty());
}

TEST(TerminalCaps, OldEntriesLoseTheirDelays) {
  LOAD_ENTRY_OR_SKIP(caps, "vt100");  // cup=\E[%i%p1%d;%p2%dH$<5>, bold=\E[1m$<2>
  EXPECT_EQ(caps.cursorTo(2, 3), "\x1b[2;3H");
  EXPECT_EQ(caps.resetAttributes, "\x1b[m\x0f");
  EXPECT_EQ(caps.codes().bold, "1");
  EXPECT_TRUE(std::holds_alternative<SgrParameters>(caps.attributeCodes));
  EXPECT_TRUE(caps.foregroundBold[15]);  // no colours: bright is bold
}

TEST(TerminalCaps, TerminfoKeysAreOffered) {
  LOAD_ENTRY_OR_SKIP(caps, "tmux-256color");
  bool ctrlLeft = false;
  for (const auto& [bytes, key] : caps.keys) ctrlLeft = ctrlLeft || (bytes == "\x1b[1;5D" && key.code == KeyCode::CtrlLeft);
  EXPECT_TRUE(ctrlLeft);
}

TEST(TerminalCaps, RefusesUnknownAndCursorlessTerminals) {
  for (const char* term : {"no-such-terminal-here", "", "dumb"}) {
    std::string error;
    EXPECT_FALSE(loadTerminalCaps({term, {}}, error)) << term;
    EXPECT_FALSE(error.empty()) << term;
  }
}

}  // namespace
}  // namespace console::terminal
