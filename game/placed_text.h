#pragma once
// The fixed layouts of the game's screens as rows of data: where a text
// stands and in which colour, drawn by one loop.

#include <cstdint>
#include <span>
#include <string_view>

#include "console/screen.h"

namespace game {

struct PlacedText {
  std::int16_t row;
  std::int16_t col;
  std::int16_t colour;
  std::string_view text;
};

// In the order given, each text ending its line.
inline void drawTexts(console::Screen& screen, std::span<const PlacedText> texts) {
  for (const PlacedText& placed : texts) {
    screen.setColor(placed.colour);
    screen.locate(placed.row, placed.col);
    screen.print(placed.text);
  }
}

}  // namespace game
