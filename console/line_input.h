#pragma once
// The line reader: prompt, line editor and conversion of the typed line into
// a text or a number. It writes only through Screen and reads only keys.

#include <optional>
#include <string_view>

#include "console/key.h"
#include "console/screen.h"

namespace console {

class LineInput {
 public:
  static constexpr int kMaxLine = 255;

  LineInput(Screen& screen, KeySource& keys) : screen_(screen), keys_(keys) {}

  // Both return only a well-formed value; a refused line is asked again.
  // Ctrl+C stops the program (ProgramStop) after its "*Break*" message.
  Text readString(std::string_view prompt);
  float readNumber(std::string_view prompt);

  // The conversions alone, on a finished line.
  static std::optional<Text> parseString(std::string_view line);
  enum class NumberError { None, Invalid, Overflow };
  struct NumberResult {
    float value = 0;
    NumberError error = NumberError::None;
  };
  static NumberResult parseNumber(std::string_view line);

 private:
  Text editLine(std::string_view prompt);
  void write(std::string_view message);
  void redoFromStart();

  Screen& screen_;
  KeySource& keys_;
};

}  // namespace console
