#pragma once
// A key as the line editor sees it, decoded from whatever the terminal sent.

#include <cstdint>

namespace console {

enum class KeyCode : std::uint8_t {
  Char,        // a printable code-page character, in Key::ch (32..255)
  Enter,       // Enter, Ctrl+M
  Backspace,   // Backspace, Ctrl+H
  Delete,      // Del
  Left,        // Left arrow, Ctrl+]
  Right,       // Right arrow, Ctrl+backslash
  Home,        // Home, Ctrl+K
  End,         // End, Ctrl+N
  CtrlLeft,    // Ctrl+Left, Ctrl+B: previous word
  CtrlRight,   // Ctrl+Right, Ctrl+F: next word
  CtrlEnd,     // Ctrl+End, Ctrl+E: delete to the end of the line
  Escape,      // Esc, Ctrl+U: delete the whole line
  Insert,      // Ins, Ctrl+R
  Tab,         // Tab, Ctrl+I
  CtrlJ,       // Ctrl+J: ignored, but ends insert mode
  Break,       // Ctrl+C, Ctrl+Break, SIGINT from outside
  Function,    // F1..F12: ignored
  NoFunction,  // Up, Down, PgUp, PgDn, Ctrl+Home, Ctrl+G, Ctrl+L, a character the
               // code page cannot hold, anything else: a short beep
  EndOfInput,  // the keyboard is gone (end of file, hang-up): the program must stop
};

struct Key {
  KeyCode code = KeyCode::NoFunction;
  std::uint8_t ch = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

constexpr Key charKey(std::uint8_t ch) { return {KeyCode::Char, ch}; }

// Where the line editor takes its keys from.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Blocks until a key arrives. The real source brings the terminal up to
  // date first, since a read is the moment the program waits.
  virtual Key readKey() = 0;
  // Drops keys typed ahead and not read yet.
  virtual void discardTypeahead() = 0;
  virtual void beep() = 0;
};

}  // namespace console
