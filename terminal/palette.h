#pragma once
// The sixteen PC text colours and their nearest forms in the colour spaces a
// terminal may offer. Pure arithmetic: no terminal is asked anything here.

#include <array>
#include <cstdint>

namespace terminal::palette {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The PC text palette, indexed by colour number 0..15 (6 is brown, not dark yellow).
// clang-format off
inline constexpr std::array<Rgb, 16> kPcColors = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

// The colour of an index of the 256-colour table's fixed part: the 6x6x6
// cube (16..231) and the grey ramp (232..255).
Rgb xterm256Color(int index);

// The index of the nearest colour of the cube or the grey ramp. Indexes 0..15
// are never chosen: their colours are whatever the user's theme made them.
int nearestXterm256(Rgb color);

// The ANSI colour number (0..15) that stands for a PC colour. The PC order
// has blue in bit 0 and red in bit 2, the ANSI order the other way round.
constexpr int ansiOf(int pcColor) { return (pcColor & 0x0A) | ((pcColor & 1) << 2) | ((pcColor & 4) >> 2); }

}  // namespace terminal::palette
