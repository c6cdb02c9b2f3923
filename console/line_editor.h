#pragma once
// The editor of one typed line. Keys come in one at a time; the line is
// echoed as it changes, the rest of it redrawn after every change, and the
// cursor kept on the cell of the edit position. Every movement over the line
// goes through the screen's own writes and single steps back, so wrapping
// and scrolling come out exactly as for any other text.

#include <cstddef>

#include "console/key.h"
#include "console/screen.h"

namespace console {

class LineEditor {
 public:
  // The longest line a read takes; typing beyond it beeps.
  static constexpr std::size_t kMaxLine = 255;

  LineEditor(Screen& screen, KeySource& keys) : screen_(screen), keys_(keys) {}

  // Edits from the cursor until Enter and returns the whole line; the cursor
  // is left on the cell where it stood when Enter was pressed. Ctrl+C stops
  // the program with status 0 after its message; a keyboard that is gone
  // stops it with status 1 at once.
  Text run();

 private:
  Key waitForKey();
  void handle(Key key);
  static bool endsInsertMode(KeyCode code);
  void typeKey(std::uint8_t ch);
  void typeTab();
  void erase(KeyCode code);
  void move(KeyCode code);
  [[noreturn]] void stopOnBreak();

  bool type(std::uint8_t ch);
  void deleteAt(std::size_t index);
  void moveTo(std::size_t target);
  void stepForward();
  void stepBackward();
  void redrawTail(std::size_t oldLength);
  void settleCursor();

  std::size_t previousWordStart() const;
  std::size_t nextWordStart() const;

  Screen& screen_;
  KeySource& keys_;
  Text line_;
  std::size_t pos_ = 0;
  bool insert_ = false;
};

}  // namespace console
