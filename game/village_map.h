#pragma once
// The village: the fixed picture drawn each turn, the House table it fills
// and the door cells the moves let through.

#include <array>

#include "game/game_state.h"

namespace game {

struct Position {
  int row = 0;
  int col = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// The inside of a house, drawn black.
struct HouseInside {
  int firstRow = 0;
  int lastRow = 0;
  int firstCol = 0;
  int width = 0;
};

// A house whose four walls run at full length between its corners.
constexpr House makeHouse(float top, float bottom, float left, float right) {
  return House{.topRow = top,
               .bottomRow = bottom,
               .topFirstCol = left,
               .topLastCol = right,
               .bottomFirstCol = left,
               .bottomLastCol = right,
               .rightCol = right,
               .leftCol = left,
               .rightFirstRow = top,
               .rightLastRow = bottom,
               .leftFirstRow = top,
               .leftLastRow = bottom};
}

// Houses 1 (the governor's), 2 (the start house) and 3 (the big one).
inline constexpr std::array<House, 3> kHouses = {
    makeHouse(2, 6, 50, 59),
    makeHouse(3, 6, 3, 8),
    makeHouse(12, 16, 40, 59),
};
inline constexpr std::array<HouseInside, 3> kHouseInsides = {{
    {.firstRow = 3, .lastRow = 5, .firstCol = 51, .width = 8},
    {.firstRow = 4, .lastRow = 5, .firstCol = 4, .width = 4},
    {.firstRow = 13, .lastRow = 15, .firstCol = 41, .width = 18},
}};
// The "\" marks in the right walls of houses 1, 2 and 3.
inline constexpr std::array<Position, 3> doorCells = {{{4, 59}, {4, 8}, {14, 59}}};

inline constexpr Position kPorridgeCell{18, 70};
inline constexpr Position kGovernorCell{4, 55};
inline constexpr Position kStartCell{5, 6};

// Draws the whole village from scratch. Reprompt after the porridge pickup
// (nothing drawn); does not return when the duel starts or the player starves.
StepResult drawMap(Game& game);

}  // namespace game
