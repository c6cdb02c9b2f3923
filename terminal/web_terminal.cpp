#include "terminal/web_terminal.h"

#include <emscripten.h>

#include "terminal/xterm_js_caps.h"

// The page's side, on the object the page hands to the module as `page`.
// clang-format off
EM_JS(void, leso_terminal_write, (const char* bytes, int size), {
  Module.page.write(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(int, leso_terminal_take, (char* buffer, int size), {
  return Module.page.takeInput(HEAPU8.subarray(buffer, buffer + size));
});
// Resolves with 1 once input is waiting, or with 0 after timeoutMs (never
// when it is negative).
EM_JS(int, leso_terminal_wait, (int timeoutMs), {
  return Asyncify.handleSleep(function(wakeUp) { Module.page.waitForInput(timeoutMs, wakeUp); });
});
EM_JS(void, leso_terminal_discard, (), { Module.page.discardInput(); });
EM_JS(void, leso_terminal_beep, (), { Module.page.beep(); });
// clang-format on

namespace terminal {

using console::Key;
using console::KeyCode;
using console::Screen;

WebTerminal::WebTerminal() : presenter_(xtermJsCaps()) {
  out_ = presenter_.caps().resetAttributes + presenter_.caps().hideCursor + presenter_.caps().clearScreen;
  leso_terminal_write(out_.data(), static_cast<int>(out_.size()));
}

void WebTerminal::present(const Screen& screen) {
  if (restored_) return;
  out_.clear();
  presenter_.present(screen, out_);
  if (!out_.empty()) leso_terminal_write(out_.data(), static_cast<int>(out_.size()));
}

void WebTerminal::takeInput() {
  char buffer[512];
  int n;
  while ((n = leso_terminal_take(buffer, static_cast<int>(sizeof buffer))) > 0) {
    decoder_.feed({buffer, static_cast<std::size_t>(n)});
  }
}

Key WebTerminal::readKey() {
  for (;;) {
    if (restored_) return {KeyCode::EndOfInput, 0};
    takeInput();
    if (auto key = decoder_.next()) return *key;
    int timeout = decoder_.waitingForMore() ? KeyDecoder::kEscTimeoutMs : -1;
    if (leso_terminal_wait(timeout) == 0) decoder_.timeout();
  }
}

void WebTerminal::discardTypeahead() {
  leso_terminal_discard();
  decoder_.clear();
}

void WebTerminal::beep() { leso_terminal_beep(); }

void WebTerminal::restore(const Screen& screen) {
  if (restored_) return;
  // The last screen stays as it is, without a cursor on it.
  Screen last = screen;
  last.setCursorVisible(false);
  present(last);
  restored_ = true;
}

}  // namespace terminal
