#pragma once
// The seam to a real terminal: it shows the screen grid and delivers keys.
// One backend is chosen in one factory (terminal/); tests use fakes.

#include "console/key.h"
#include "console/screen.h"

namespace console {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Brings the terminal up to date with the grid: only the cells that changed
  // since the last call, in one write.
  virtual void present(const Screen& screen) = 0;
  // Blocks until a key arrives. Does not present.
  virtual Key readKey() = 0;
  virtual void discardTypeahead() = 0;
  virtual void beep() = 0;
  // While the program waits for something else (a tune): takes what
  // happened to the terminal meanwhile, such as a return from a stop or a
  // new window size, and shows `screen` again where that needs it. Cheap
  // when nothing happened.
  virtual void keepUp(const Screen& screen) { (void)screen; }
  // Hands the screen back: colours and cursor restored, the final screen left
  // visible. The grid keeps its cursor; a terminal with a shell after it puts
  // its own cursor under the last row of text, for the prompt. The program is ending:
  // the keyboard's modes come back when the terminal is destroyed, as the
  // very last step, and keys typed until then are dropped.
  virtual void restore(const Screen& screen) = 0;
};

// The key source of a real console: presents the grid before every read.
class PresentingKeySource final : public KeySource {
 public:
  PresentingKeySource(const Screen& screen, Terminal& terminal) : screen_(screen), terminal_(terminal) {}
  Key readKey() override {
    terminal_.present(screen_);
    return terminal_.readKey();
  }
  void discardTypeahead() override { terminal_.discardTypeahead(); }
  void beep() override { terminal_.beep(); }

 private:
  const Screen& screen_;
  Terminal& terminal_;
};

}  // namespace console
