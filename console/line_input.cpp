#include "console/line_input.h"

#include "console/line_conversion.h"
#include "console/line_editor.h"

namespace console {

Text LineInput::readString(std::string_view prompt) {
  for (;;) {
    if (auto text = parseString(editLine(prompt))) return *text;
    redoFromStart();
  }
}

float LineInput::readNumber(std::string_view prompt) {
  for (;;) {
    NumberResult number = parseNumber(editLine(prompt));
    if (number.error == NumberError::None) return number.value;
    if (number.error == NumberError::Overflow) {
      screen_.endLine();
      write("Overflow");
    }
    redoFromStart();
  }
}

// The prompt goes out character by character: it may run over the row end
// like typed text, never moved to the next row as a whole.
Text LineInput::editLine(std::string_view prompt) {
  write(prompt);
  write("? ");
  Text line = LineEditor(screen_, keys_).run();
  screen_.endLine();
  return line;
}

void LineInput::write(std::string_view message) {
  for (char c : message) screen_.putChar(static_cast<std::uint8_t>(c));
}

// The refused line stays on the screen; the question comes again below the
// message, one row left empty between the line and the message.
void LineInput::redoFromStart() {
  screen_.endLine();
  write("Redo from start");
  screen_.endLine();
}

}  // namespace console
