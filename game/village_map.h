#pragma once
// The village: one plan of its houses, doors and special cells, the fixed
// picture drawn from it each turn, and the House table that drawing fills.

#include <array>
#include <cstddef>

#include "game/game_state.h"

namespace game {

struct Position {
  int row = 0;
  int col = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// A house whose four walls run at full length between its corners, with
// its door in the right wall.
struct HousePlan {
  int topRow = 0;
  int bottomRow = 0;
  int leftCol = 0;
  int rightCol = 0;
  int doorRow = 0;
};

// The village, described once. Houses in the order of the House table:
// 1 the governor's, 2 the start house, 3 the big one in the middle.
struct VillagePlan {
  std::array<HousePlan, 3> houses;
  Position porridge;  // where the plate lies until it is picked up
  Position governor;  // inside house 1; stepping here starts the duel
  Position start;     // the player's first cell, inside house 2
};

inline constexpr VillagePlan kVillage = {
    .houses = {{
        {.topRow = 2, .bottomRow = 6, .leftCol = 50, .rightCol = 59, .doorRow = 4},
        {.topRow = 3, .bottomRow = 6, .leftCol = 3, .rightCol = 8, .doorRow = 4},
        {.topRow = 12, .bottomRow = 16, .leftCol = 40, .rightCol = 59, .doorRow = 14},
    }},
    .porridge = {18, 70},
    .governor = {4, 55},
    .start = {5, 6},
};

// A row's run of cells of one kind of scenery.
struct CellRun {
  int row = 0;
  int col = 0;
  int length = 0;
  constexpr bool holds(Position cell) const { return cell.row == row && cell.col >= col && cell.col < col + length; }
};

inline constexpr CellRun kForest[] = {{3, 1, 30}, {4, 1, 30}, {5, 1, 28}, {6, 1, 27}, {7, 3, 20}};
// Its row 23 lies under the status row, which covers it again.
inline constexpr CellRun kLake[] = {{23, 20, 30}, {22, 21, 28}, {21, 22, 25}};

// The House record of a plan: every wall at full length, corners in two walls.
constexpr House wallsOf(const HousePlan& plan) {
  const auto top = static_cast<float>(plan.topRow);
  const auto bottom = static_cast<float>(plan.bottomRow);
  const auto left = static_cast<float>(plan.leftCol);
  const auto right = static_cast<float>(plan.rightCol);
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

// What every map drawing writes into the House table.
inline constexpr std::array<House, 3> kHouses = [] {
  std::array<House, 3> houses{};
  for (std::size_t i = 0; i < houses.size(); ++i) houses[i] = wallsOf(kVillage.houses[i]);
  return houses;
}();

// The "\" marks in the right walls of houses 1, 2 and 3: the only cells of a
// wall the player may stand on.
inline constexpr std::array<Position, 3> doorCells = [] {
  std::array<Position, 3> doors{};
  for (std::size_t i = 0; i < doors.size(); ++i) doors[i] = {kVillage.houses[i].doorRow, kVillage.houses[i].rightCol};
  return doors;
}();

bool standsOn(const GameState& state, Position cell);

// Draws the whole village, writing only the cells that differ from what the
// screen holds. Reprompt after the porridge pickup (nothing drawn); does not
// return when the duel starts or the player starves.
StepResult drawMap(Game& game);

}  // namespace game
