#pragma once
// The terminal of the browser page: frames through the presenter into the
// page's terminal emulator, keys from the page through the key decoder.
// Waiting for a key hands control back to the browser until one arrives.

#include <memory>

#include "console/screen.h"
#include "console/terminal.h"
#include "terminal/key_decoder.h"
#include "terminal/presenter.h"

namespace terminal {

using console::Key;
using console::Screen;
using console::Terminal;

class WebTerminal final : public Terminal {
 public:
  WebTerminal();

  void present(const Screen& screen) override;
  Key readKey() override;
  void discardTypeahead() override;
  void beep() override;
  void restore(const Screen& screen) override;

 private:
  void takeInput();

  Presenter presenter_;
  KeyDecoder decoder_;
  std::string out_;
  bool restored_ = false;
};

}  // namespace terminal
