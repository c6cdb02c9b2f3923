#pragma once
// The terminal of a real tty: raw keys through the key decoder, frames
// through the presenter, the alternate screen for the game and the final
// frame left on the normal screen when the terminal is handed back. The
// modes are restored (with the unread keys dropped) when it is destroyed.

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/terminal.h"
#include "terminal/cursor_color.h"
#include "terminal/cursor_shape_report.h"
#include "terminal/key_decoder.h"
#include "terminal/presenter.h"
#include "terminal/terminal_caps.h"
#include "terminal/viewport.h"

namespace terminal {

using console::Key;
using console::Screen;
using console::Terminal;

class TtyTerminal final : public Terminal {
 public:
  // Takes over standard input and output; nothing, with a one-line reason
  // in `error`, when they are not a terminal or it cannot be driven.
  static std::unique_ptr<TtyTerminal> open(std::string& error);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  void present(const Screen& screen) override;
  Key readKey() override;
  void discardTypeahead() override;
  void beep() override;
  void keepUp(const Screen& screen) override;
  void restore(const Screen& screen) override;

 private:
  TtyTerminal(TerminalCaps caps, const termios& saved);
  bool takeOver(std::string& error);

  std::string handBackBytes() const;
  std::string takeBytes(bool again) const;
  void takeReports();
  void checkRepliesDue();
  void handleEvents();
  void checkSize();
  void redrawAll();
  void showView(const Screen& screen);
  [[noreturn]] void leaveFromNotice();
  void readInput();
  void restoreModes();
  void write(std::string_view bytes);
  void writeHandBack(std::string_view bytes);

  Presenter presenter_;
  CursorColor cursorColor_;
  CursorShapeReport cursorShape_;
  KeyDecoder decoder_;
  termios saved_;
  termios raw_{};
  std::string leaveBytes_;
  int events_ = -1;  // the read end of the signal pipe
  bool installed_ = false;

  // Keys that come less than this apart belong to one burst.
  static constexpr int kBurstGapMs = 40;
  // A terminal that has not answered the questions of the takeover by then
  // never will: a lone Esc is a key again after the usual short wait.
  static constexpr long kRepliesDueMs = 3000;
  long repliesDue_ = 0;  // on the monotonic clock, in ms; 0 when none are owed

  Screen lastFrame_;  // what the game last presented, for redrawing
  std::string out_;
  Viewport viewport_;
  int windowCols_ = 0;  // as last reported; 0 when unknown
  int windowRows_ = 0;
  bool tooSmall_ = false;
  bool bellRung_ = false;  // in the burst of keys being read
  bool interrupted_ = false;
  bool inputEnded_ = false;
  bool outputBroken_ = false;
  bool restored_ = false;
};

}  // namespace terminal
