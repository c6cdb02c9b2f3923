#pragma once
// A real VT emulator (libvterm) that the presenter's bytes are fed to, and
// the check that the emulated screen shows the grid: the presenter's
// contract. Shared by the tests and the fuzz targets.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen.h"
#include "terminal/terminal_caps.h"
#include "tests/emulator/random_frames.h"

struct VTerm;
struct VTermScreen;

namespace terminal::emulator {

using console::Cell;
using console::Screen;

class EmulatedTerminal {
 public:
  EmulatedTerminal();
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void feed(std::string_view bytes);

  // Where the emulated screen differs from `screen` as a terminal with
  // `caps` shows it, one line per difference (the first few); empty when
  // they agree. A cell agrees when:
  // - its text is the cell's character, or a blank where the cell shows
  //   nothing but its background (a blank, or text in its background's
  //   colour, which goes out as a blank);
  // - its background is the terminal colour the caps give the PC
  //   background (the default colour where the caps have none);
  // - for a cell that shows text, its foreground is the caps' colour of
  //   the PC foreground, bold is on exactly where the caps need it for that
  //   colour, and blink is on exactly where the cell blinks and the terminal
  //   can blink;
  // - underline and reverse are off.
  // The cursor agrees when it is hidden or shown as the screen says (where
  // the terminal can hide it), stands on the screen's cursor cell when shown,
  // and has the shape the caps give (where they give one). Besides, the
  // screen must never have scrolled, and on a terminal where writing the
  // bottom-right cell scrolls, that cell must never have been written
  // directly.
  // After the first call only the cells that changed in the grid or in the
  // emulator since the last call are looked at again: the others agreed.
  // A view of `viewRows` x `viewCols` compares only those; the cells outside
  // it must be blank in the terminal's own background.
  std::string differences(const Screen& screen, const TerminalCaps& caps, int viewRows = Screen::kRows,
                          int viewCols = Screen::kCols);

  // Leaves the emulator in a state the presenter cannot know: colours and
  // attributes, cursor place, look and visibility, text and erasures.
  void disturb(Chooser& choose);

 private:
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  int cursorShape_ = 1;
  int scrolls_ = 0;
  bool bottomRightWritten_ = false;
  // Cells the emulator has written, erased or moved since the last check,
  // and the grid as it was then.
  std::array<bool, Screen::kRows * Screen::kCols> dirty_{};
  std::array<Cell, Screen::kRows * Screen::kCols> checkedGrid_{};
  std::pair<int, int> checkedView_{0, 0};  // the view of the last check; {0, 0} before the first

  friend struct Callbacks;
};

}  // namespace terminal::emulator
