// Erasing instead of writing blanks, where the terminal erases with the
// current background: fewer bytes, and the same screen in a real VT
// emulator.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "terminal/presenter.h"
#include "tests/emulator/emulated_terminal.h"
#include "tests/terminal/terminfo_entry.h"

namespace terminal {
namespace {

using console::Screen;
using emulator::EmulatedTerminal;

constexpr std::string_view kEraseLine = "\x1b[K";
constexpr std::string_view kEraseBelow = "\x1b[J";

// A field of brown stars over rows 2 to 21, text on the rows below, as the
// village is drawn.
Screen field() {
  Screen screen;
  screen.setColor(6);
  for (int row = 2; row <= 21; ++row) {
    screen.locate(static_cast<std::int16_t>(row), 1);
    screen.print(std::string(Screen::kCols, '*'), false);
  }
  screen.setColor(7);
  screen.locate(23, 1);
  screen.print("command? ", false);
  screen.locate(24, 1);
  screen.print("health 10 %                                          moves made 0", false);
  return screen;
}

// The help drawn over it: the screen cleared, a few lines, a prompt.
Screen help() {
  Screen screen;
  screen.setColor(14);
  for (const char* line : {"w-up", "s-down", "d-right", "a-left", "i-backpack", "e-exit"}) screen.print(line);
  screen.setColor(7);
  screen.locate(23, 1);
  screen.print("Press ENTER?", false);
  return screen;
}

// Presents the frames one after the other to a presenter and an emulator;
// returns the bytes of the last one.
std::string lastFrame(const TerminalCaps& caps, std::initializer_list<Screen> frames, bool bottomIsWindowEnd = true) {
  Presenter presenter(caps);
  presenter.setView(1, Screen::kRows, bottomIsWindowEnd);
  EmulatedTerminal terminal;
  std::string bytes;
  for (const Screen& screen : frames) {
    bytes.clear();
    presenter.present(screen, bytes);
    terminal.feed(bytes);
    EXPECT_EQ(terminal.differences(screen, caps), "") << caps.name;
  }
  return bytes;
}

TEST(PresenterErase, TheHelpOverTheFieldErasesWhereTheTerminalErasesInTheBackground) {
  struct Case {
    const char* term;
    bool erases;  // background colour erase
    std::size_t bytes;
  };
  const Case cases[] = {
      {"xterm-256color", true, 179},
      {"xterm", true, 169},
      {"linux", true, 169},
      {"tmux-256color", false, 1700},
  };
  for (const auto& c : cases) {
    auto caps = testing::terminfoEntry(c.term);
    if (!caps) continue;
    std::string bytes = lastFrame(*caps, {field(), help()});
    EXPECT_EQ(bytes.find(kEraseLine) != std::string::npos, c.erases) << c.term;
    EXPECT_EQ(bytes.find(kEraseBelow) != std::string::npos, c.erases) << c.term;
    if (c.erases) {
      EXPECT_EQ(bytes.size(), c.bytes) << c.term;
    } else {
      EXPECT_GE(bytes.size(), c.bytes) << c.term;
    }
  }
}

// Blanks in the middle of a row: erased cells, then a move past them.
TEST(PresenterErase, AStretchOfBlanksInsideARowIsErasedAndStepped) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color");
  Screen full;
  full.setColor(6);
  full.locate(5, 1);
  full.print(std::string(Screen::kCols, '*'), false);
  Screen gap = full;
  gap.locate(5, 11);
  gap.setColor(7);
  gap.print(std::string(30, ' '), false);
  gap.setColor(6);
  gap.print("#", false);
  std::string bytes = lastFrame(caps, {full, gap});
  EXPECT_NE(bytes.find("\x1b[30X"), std::string::npos);
  EXPECT_LT(bytes.size(), 30u);
  // Too few blanks to be worth it: written.
  Screen small = full;
  small.locate(5, 11);
  small.setColor(7);
  small.print("  ", false);
  bytes = lastFrame(caps, {full, small});
  EXPECT_EQ(bytes.find("X"), std::string::npos);
}

// Text in the colour of its background is blanked by the game: it is
// erased like blanks.
TEST(PresenterErase, HiddenFillerIsErasedLikeBlanks) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color");
  Screen shown = field();
  Screen blanked = shown;
  blanked.setColor(0);
  blanked.locate(23, 1);
  blanked.print(std::string(Screen::kCols, 'q'), false);
  std::string bytes = lastFrame(caps, {shown, blanked});
  EXPECT_EQ(bytes.find('q'), std::string::npos);
  EXPECT_NE(bytes.find(kEraseLine), std::string::npos);
}

// A window taller than the grid: erasing to the end of the screen would
// reach rows the game does not own.
TEST(PresenterErase, NoEraseBelowWhereTheWindowGoesOnUnderTheGrid) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color");
  std::string bytes = lastFrame(caps, {field(), help()}, false);
  EXPECT_EQ(bytes.find(kEraseBelow), std::string::npos);
  EXPECT_NE(bytes.find(kEraseLine), std::string::npos);
}

// After forget() the terminal's cells are unknown: the frame goes out whole.
TEST(PresenterErase, AFrameAfterAForgetIsWrittenWhole) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color");
  Presenter presenter(caps);
  std::string bytes;
  presenter.present(help(), bytes);
  EXPECT_EQ(bytes.find(kEraseLine), std::string::npos);
  EXPECT_EQ(presenter.stats().cellsWritten, static_cast<std::uint64_t>(Screen::kRows * Screen::kCols));
}

}  // namespace
}  // namespace terminal
