#pragma once
// The conversions of a finished line into the value a read asked for.

#include <optional>
#include <string_view>

#include "console/screen.h"

namespace console {

// The text of a string read, or none when the line must be typed again.
std::optional<Text> parseString(std::string_view line);

enum class NumberError { None, Invalid, Overflow };
struct NumberResult {
  float value = 0;
  NumberError error = NumberError::None;
};
// The single-precision value of a number read; an empty line is 0.
NumberResult parseNumber(std::string_view line);

}  // namespace console
