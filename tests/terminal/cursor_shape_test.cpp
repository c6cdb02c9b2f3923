// The cursor shape on emulators whose entries are silent about it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "terminal/terminal_caps.h"

namespace terminal {
namespace {

using console::CursorShape;

// An entry that can address the cursor and says nothing of its shape, as
// kitty's own does not.
TerminfoEntry silentEntry(const char* name) {
  TerminfoEntry entry;
  entry.name = name;
  // Only cursor addressing is filled in, so a shape string found in the interpreted capabilities
  // cannot have come from this entry.
  entry.strings.emplace("cup", "\x1b[%i%p1%d;%p2%dH");
  return entry;
}

// The terminal name and the environment decide together. KITTY_WINDOW_ID turns the shape on for
// xterm-256color, but not under the name screen or when TMUX is set. VTE_VERSION must also be
// recent enough: 7006 passes and 3405 does not.
TEST(CursorShape, KnownEmulatorsGetTheShapeSequenceWhereTheirEntryHasNone) {
  struct Case {
    const char* term;
    std::map<std::string, std::string, std::less<>> variables;
    bool shaped;
  };
  const Case cases[] = {
      {"xterm-kitty", {}, true},
      {"xterm-kitty", {{"KITTY_WINDOW_ID", "1"}}, true},
      {"xterm-256color", {{"KITTY_WINDOW_ID", "1"}}, true},
      {"xterm-256color", {{"KONSOLE_VERSION", "230804"}}, true},
      {"xterm-256color", {{"ALACRITTY_WINDOW_ID", "1"}}, true},
      {"xterm-256color", {{"VTE_VERSION", "7006"}}, true},
      {"xterm-256color", {{"VTE_VERSION", "3405"}}, false},
      {"xterm-256color", {{"TERM_PROGRAM", "WezTerm"}}, true},
      {"xterm-256color", {{"TERM_PROGRAM", "tmux"}}, false},
      {"xterm-256color", {}, false},
      {"vt220", {}, false},
      // Inherited from the emulator around a multiplexer: they say nothing.
      {"screen", {{"KITTY_WINDOW_ID", "1"}}, false},
      {"xterm-256color", {{"KITTY_WINDOW_ID", "1"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, false},
  };
  for (const auto& c : cases) {
    std::string error;
    auto caps = interpretTerminfoEntry(silentEntry(c.term), TerminalEnvironment{c.term, c.variables}, error);
    ASSERT_TRUE(caps) << error;
    const auto& shape = caps->cursorShape;
    if (c.shaped) {
      EXPECT_EQ(shape[static_cast<std::size_t>(CursorShape::Underline)], "\x1b[3 q") << c.term;
      // DECSCUSR has no half-height block, so HalfBlock is expected as parameter 1, the blinking
      // full block.
      EXPECT_EQ(shape[static_cast<std::size_t>(CursorShape::HalfBlock)], "\x1b[1 q") << c.term;
      EXPECT_EQ(caps->resetCursorShape, "\x1b[0 q") << c.term;
    } else {
      // The joined text is empty only if each of the three strings is, so one check covers them
      // all.
      EXPECT_EQ(shape[0] + shape[1] + caps->resetCursorShape, "") << c.term;
    }
  }
}

TEST(CursorShape, AnEntryThatListsTheShapeIsKept) {
  TerminfoEntry entry = silentEntry("xterm-kitty");
  entry.strings.emplace("Ss", "\x1b[%p1%d q");
  // The reset has parameter 2 on purpose: the fallback of the test above would give 0, so the
  // result shows which of the two was used.
  entry.strings.emplace("Se", "\x1b[2 q");
  std::string error;
  auto caps = interpretTerminfoEntry(entry, TerminalEnvironment{"xterm-kitty", {}}, error);
  ASSERT_TRUE(caps) << error;
  EXPECT_EQ(caps->resetCursorShape, "\x1b[2 q");
}

}  // namespace
}  // namespace terminal
