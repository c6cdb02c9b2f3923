#include "console/line_editor.h"

#include <algorithm>
#include <string_view>

#include "console/program_stop.h"

namespace console {
namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kFirstPrintable = 32;

bool isWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Hides the cursor however the read ends, the program's stop included.
class CursorHiddenAfterwards {
 public:
  explicit CursorHiddenAfterwards(Screen& screen) : screen_(screen) {}
  ~CursorHiddenAfterwards() { screen_.setCursorVisible(false); }
  CursorHiddenAfterwards(const CursorHiddenAfterwards&) = delete;
  CursorHiddenAfterwards& operator=(const CursorHiddenAfterwards&) = delete;

 private:
  Screen& screen_;
};

}  // namespace

Text LineEditor::run() {
  CursorHiddenAfterwards hideCursor(screen_);
  line_.clear();
  pos_ = 0;
  insert_ = false;
  settleCursor();  // a prompt that ended in column 80
  for (;;) {
    Key key = waitForKey();
    if (key.code == KeyCode::Enter) break;
    handle(key);
  }
  return line_;
}

Key LineEditor::waitForKey() {
  screen_.setCursorShape(insert_ ? CursorShape::HalfBlock : CursorShape::Underline);
  screen_.setCursorVisible(true);
  Key key = keys_.readKey();
  if (key.code == KeyCode::EndOfInput) endProgram(1);
  return key;
}

void LineEditor::handle(Key key) {
  if (endsInsertMode(key.code)) insert_ = false;
  switch (key.code) {
    case KeyCode::Char: typeKey(key.ch); break;
    case KeyCode::Tab: typeTab(); break;
    case KeyCode::Backspace:
    case KeyCode::Delete:
    case KeyCode::CtrlEnd:
    case KeyCode::Escape: erase(key.code); break;
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::CtrlLeft:
    case KeyCode::CtrlRight: move(key.code); break;
    case KeyCode::Insert: insert_ = !insert_; break;
    case KeyCode::Break: stopOnBreak();
    case KeyCode::CtrlJ:       // nothing but the end of insert mode
    case KeyCode::Function:    // ignored
    case KeyCode::Enter:       // taken by run()
    case KeyCode::EndOfInput:  // taken by waitForKey()
      break;
    case KeyCode::NoFunction:
    default: keys_.beep(); break;
  }
}

// Moving, deleting to the end, clearing and Ctrl+J end insert mode; typing,
// Backspace, Del, Tab and the keys without a function leave it as it is.
bool LineEditor::endsInsertMode(KeyCode code) {
  switch (code) {
    case KeyCode::Enter:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::CtrlLeft:
    case KeyCode::CtrlRight:
    case KeyCode::CtrlEnd:
    case KeyCode::Escape:
    case KeyCode::CtrlJ: return true;
    default: return false;
  }
}

void LineEditor::typeKey(std::uint8_t ch) {
  if (ch < kFirstPrintable) {
    keys_.beep();
  } else {
    type(ch);
  }
}

// Blanks up to the next multiple of 8.
void LineEditor::typeTab() {
  std::size_t blanks = 8 - pos_ % 8;
  for (std::size_t i = 0; i < blanks; ++i) {
    if (!type(kBlank)) break;  // the limit: one beep is enough
  }
}

void LineEditor::erase(KeyCode code) {
  const std::size_t oldLength = line_.size();
  switch (code) {
    case KeyCode::Backspace:
      // At the start of the line it deletes the character under the cursor.
      if (pos_ > 0) stepBackward();
      deleteAt(pos_);
      break;
    case KeyCode::Delete: deleteAt(pos_); break;
    case KeyCode::CtrlEnd:
      line_.resize(pos_);
      redrawTail(oldLength);
      break;
    case KeyCode::Escape:
      moveTo(0);
      line_.clear();
      redrawTail(oldLength);
      break;
    default: break;
  }
}

void LineEditor::move(KeyCode code) {
  switch (code) {
    case KeyCode::Left:
      if (pos_ > 0) stepBackward();
      break;
    case KeyCode::Right:
      if (pos_ < line_.size()) {
        stepForward();
      } else {
        type(kBlank);  // at the end of the line it types a blank
      }
      break;
    case KeyCode::Home: moveTo(0); break;
    case KeyCode::End: moveTo(line_.size()); break;
    case KeyCode::CtrlLeft: moveTo(previousWordStart()); break;
    case KeyCode::CtrlRight: moveTo(nextWordStart()); break;
    default: break;
  }
}

// The stop at the player's request: the message follows the whole line,
// then one more key is awaited so the player can read it.
void LineEditor::stopOnBreak() {
  moveTo(line_.size());
  keys_.discardTypeahead();
  screen_.setCursorVisible(false);
  for (char c : std::string_view("*Break*")) screen_.putChar(static_cast<std::uint8_t>(c));
  screen_.endLine();
  for (char c : std::string_view("Hit any key to return to system")) {
    screen_.putChar(static_cast<std::uint8_t>(c));
  }
  keys_.discardTypeahead();
  if (keys_.readKey().code == KeyCode::EndOfInput) endProgram(1);
  screen_.endLine();
  endProgram(0);
}

// Puts one character at the edit position; false (with a beep) when the
// line would grow beyond its limit.
bool LineEditor::type(std::uint8_t ch) {
  bool grows = insert_ || pos_ == line_.size();
  if (grows && line_.size() >= kMaxLine) {
    keys_.beep();
    return false;
  }
  char c = static_cast<char>(ch);
  if (insert_) {
    line_.insert(pos_, 1, c);
  } else if (pos_ < line_.size()) {
    line_[pos_] = c;
  } else {
    line_.push_back(c);
  }
  screen_.putChar(ch);
  ++pos_;
  if (insert_) redrawTail(line_.size());
  settleCursor();
  return true;
}

void LineEditor::deleteAt(std::size_t index) {
  if (index >= line_.size()) return;
  std::size_t oldLength = line_.size();
  line_.erase(index, 1);
  redrawTail(oldLength);
}

void LineEditor::moveTo(std::size_t target) {
  while (pos_ > target) stepBackward();
  while (pos_ < target) stepForward();
}

// Moving on rewrites the character passed over: the screen's own write is
// what carries the cursor over the row end and scrolls when it must.
void LineEditor::stepForward() {
  screen_.putChar(static_cast<std::uint8_t>(line_[pos_]));
  ++pos_;
  settleCursor();
}

// A step back from the start of a row lands on column 80 of the row above,
// and from a pending wrap on column 80 of the same row.
void LineEditor::stepBackward() {
  screen_.stepBack();
  --pos_;
}

// Writes the line from the edit position to its end, blanks the cells up to
// the old length, and comes back to the edit position.
void LineEditor::redrawTail(std::size_t oldLength) {
  std::size_t end = std::max(oldLength, line_.size());
  for (std::size_t i = pos_; i < end; ++i) {
    screen_.putChar(i < line_.size() ? static_cast<std::uint8_t>(line_[i]) : kBlank);
  }
  for (std::size_t i = pos_; i < end; ++i) screen_.stepBack();
  settleCursor();
}

// The cursor never rests after column 80: it goes to the start of the next
// row at once, showing there the character under the edit position.
void LineEditor::settleCursor() {
  if (screen_.cursorCol() != Screen::kPendingWrapCol) return;
  screen_.endLine();
  screen_.putChar(pos_ < line_.size() ? static_cast<std::uint8_t>(line_[pos_]) : kBlank);
  screen_.stepBack();
}

std::size_t LineEditor::previousWordStart() const {
  std::size_t i = pos_;
  while (i > 0 && !isWordChar(line_[i - 1])) --i;
  while (i > 0 && isWordChar(line_[i - 1])) --i;
  return i;
}

std::size_t LineEditor::nextWordStart() const {
  std::size_t i = pos_;
  while (i < line_.size() && isWordChar(line_[i])) ++i;
  while (i < line_.size() && !isWordChar(line_[i])) ++i;
  return i;
}

}  // namespace console
