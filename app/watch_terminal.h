#pragma once
// The watcher's own terminal: it shows a screen by the same view rules as
// the game's terminal (the whole 80x25 grid, 24 rows of it in a window of
// 24, the size notice in a smaller one) and waits for a key, a change in a
// watched file descriptor or a timeout, whichever comes first. Only single
// keys are read: the watcher takes no lines.

#include <termios.h>

#include <memory>
#include <optional>
#include <string>

#include "console/screen.h"
#include "terminal/presenter.h"
#include "terminal/viewport.h"

namespace app {

class WatchTerminal {
 public:
  // Takes over standard input and output; nothing, with a one-line reason
  // in `error`, when they cannot be driven.
  static std::unique_ptr<WatchTerminal> open(std::string& error);
  ~WatchTerminal();
  WatchTerminal(const WatchTerminal&) = delete;
  WatchTerminal& operator=(const WatchTerminal&) = delete;

  void present(const console::Screen& screen);

  enum class Event { Key, Watched, Timeout, Quit };
  struct Wait {
    Event event = Event::Timeout;
    char key = 0;
  };
  // Waits up to `timeoutMs` (-1: for ever) for a key or for `watchedFd` to
  // become readable (-1: none). Ctrl+C and the end of the input are Quit; a
  // new window size redraws on its own.
  Wait wait(int timeoutMs, int watchedFd);

 private:
  WatchTerminal(terminal::TerminalCaps caps, const termios& saved);
  bool takeOver(std::string& error);
  void redraw();
  void write(const std::string& bytes);

  terminal::Presenter presenter_;
  terminal::Viewport viewport_;
  termios saved_;
  int events_ = -1;
  bool installed_ = false;
  int windowCols_ = 0;
  int windowRows_ = 0;
  bool tooSmall_ = false;
  console::Screen last_;
  std::string out_;
};

}  // namespace app
