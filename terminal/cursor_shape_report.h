#pragma once
// The cursor shape of the terminal, asked for (DECRQSS) when the game takes
// the terminal and put back at the hand-back as the terminal answered it.
// Only where no answer came does the entry's own reset (Se) go out: for
// many entries that is a steady block, not the shape the player chose.

#include <string>
#include <string_view>

#include "terminal/terminal_caps.h"

namespace terminal {

class CursorShapeReport {
 public:
  explicit CursorShapeReport(const TerminalCaps& caps);

  // When the game takes the terminal: the question.
  std::string takeBytes() const { return query_; }
  // At the hand-back: the answered shape, or the entry's reset.
  std::string leaveBytes() const;

  // A report the terminal sent (see KeyDecoder::nextReport); true when it
  // was the answer, and the bytes above have changed.
  bool takeReport(std::string_view report);
  bool asked() const { return !query_.empty(); }
  bool answered() const { return shape_ >= 0; }

 private:
  std::string query_;
  std::string reset_;
  int shape_ = -1;
};

}  // namespace terminal
