#pragma once
// Conversion of the game's whole-valued numbers to the console's 16-bit
// integers: nearest, ties to even.

#include <cmath>
#include <cstdint>

namespace game {

inline std::int16_t toInt16(float value) { return static_cast<std::int16_t>(std::nearbyint(value)); }

}  // namespace game
