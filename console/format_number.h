#pragma once
// The text of a number as the screen writes it: a sign character ("-", or a
// blank for a number that is not negative) and up to seven significant
// digits, in the fixed form where it fits and the E form otherwise.

#include <cstdint>

#include "console/text.h"

namespace console {

Text formatNumber(float value);
// Every 16-bit value has at most five digits: always the fixed form.
Text formatNumber(std::int16_t value);

}  // namespace console
