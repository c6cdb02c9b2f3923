#pragma once
// The screen of a recording, read back from its output: a small terminal
// emulator for exactly the sequences the recording terminal is written
// with (recording_terminal_caps), which is how a watcher sees a game at its
// own window's size. Anything else in the output is skipped.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/text.h"

namespace app {

// UTF-8 text in the code page, as far as it has the characters ("?" for
// the others): how a name from a recording's marker goes on a screen.
console::Text codePageText(std::string_view utf8);

class RecordingScreen {
 public:
  // Output in pieces as it was recorded: a sequence may be split anywhere.
  void feed(std::string_view output);
  // The grid, with the cursor where the recording left it.
  const console::Screen& screen() const { return screen_; }

 private:
  void printable(std::string_view utf8);
  void control(char c);
  void sequence(char final, std::string_view parameters);
  void selectGraphics(std::string_view parameters);
  void erase(int row, int firstCol, int lastCol);
  void placeCursor();

  console::Screen screen_;
  std::string pending_;  // an escape sequence or character not yet whole
  int row_ = 1;
  int col_ = 1;
  bool wrapPending_ = false;
  int foreground_ = 7;
  bool blink_ = false;
};

}  // namespace app
