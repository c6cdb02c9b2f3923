#pragma once
// The line reader: prompt, line editor and conversion of the typed line into
// a text or a number. It writes only through Screen and reads only keys.

#include <string_view>

#include "console/key.h"
#include "console/screen.h"

namespace console {

class LineInput {
 public:
  LineInput(Screen& screen, KeySource& keys) : screen_(screen), keys_(keys) {}

  // Both return only a well-formed value; a refused line is asked again.
  // Ctrl+C stops the program (ProgramStop) after its "*Break*" message.
  Text readString(std::string_view prompt);
  float readNumber(std::string_view prompt);

 private:
  Text editLine(std::string_view prompt);
  void write(std::string_view message);
  void redoFromStart();

  Screen& screen_;
  KeySource& keys_;
};

}  // namespace console
