#pragma once
// The cursor colour of the terminal, asked for before the game sets its own
// and given back at the hand-back as the terminal answered it. The answer
// comes with the keys, through the key decoder, whenever it comes: nothing
// waits for it. A terminal that takes the reset to its own colour gets the
// reset while no answer has come; one that does not (rxvt) gets the game's
// colour only once it has answered, so that its own can always come back.

#include <string>
#include <string_view>

#include "terminal/terminal_caps.h"

namespace terminal {

class CursorColor {
 public:
  explicit CursorColor(const TerminalCaps& caps);

  // When the game takes the terminal: the question, and the game's colour
  // where it can be undone without the answer.
  std::string takeBytes() const;
  // When it takes the terminal again after a stop.
  std::string retakeBytes() const;
  // At the hand-back.
  std::string leaveBytes() const;

  // A report the terminal sent (see KeyDecoder::nextReport). True when it
  // was the answer: then `out` gets what to write now, and the bytes above
  // have changed.
  bool takeReport(std::string_view report, std::string& out);
  bool answered() const { return !answer_.empty(); }

 private:
  std::string query_;
  std::string on_;
  std::string off_;  // empty where the terminal does not take the reset
  std::string answer_;
};

}  // namespace terminal
