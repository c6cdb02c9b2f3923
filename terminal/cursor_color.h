#pragma once
// The cursor colour of the terminal: asked for when the game takes the
// terminal, set to the game's own only once the terminal has answered, and
// given back at the hand-back as it answered. A terminal that does not
// answer keeps its colour untouched. The answer comes with the keys,
// through the key decoder, whenever it comes: nothing waits for it, and the
// game's colour goes out only after it, so that a terminal that answers
// after the rest of a write (alacritty) still reports its own colour.

#include <string>
#include <string_view>

#include "terminal/terminal_caps.h"

namespace terminal {

class CursorColor {
 public:
  explicit CursorColor(const TerminalCaps& caps);

  // When the game takes the terminal: the question.
  std::string takeBytes() const { return query_; }
  // When it takes the terminal again after a stop.
  std::string retakeBytes() const;
  // At the hand-back.
  std::string leaveBytes() const;

  // A report the terminal sent (see KeyDecoder::nextReport). True when it
  // was the answer: then `out` gets what to write now, and the bytes above
  // have changed.
  bool takeReport(std::string_view report, std::string& out);
  bool asked() const { return !query_.empty(); }
  bool answered() const { return !answer_.empty(); }

 private:
  std::string query_;
  std::string on_;
  std::string answer_;
};

}  // namespace terminal
