/*
 * Builds a Russian description of the player's position by joining sentences in a fixed order. The
 * position is rounded to a cell once, and the helpers turn that cell into a place, the outcome of
 * the four moves and the way to a door or target. Houses and doors come from the fixed village
 * plan, but the moves are asked of plannedMove, which reads the House table that the map drawing
 * fills. An index found in the plan also picks the house's names, so the two orders must match.
 */
#include "game/whereabouts.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <span>

#include "game/hunger_backpack.h"
#include "game/movement.h"
#include "game/village_map.h"
#include "game/whole_number.h"

namespace game {

namespace {

// Houses in the order of the House table, as a sentence names them.
struct HouseNames {
  const char* inside;      // "Ты в ..."
  const char* ofTheHouse;  // "В дверях ...", "Дверь ..."
};
constexpr std::array<HouseNames, 3> kHouseNames = {{
    {"в доме губернатора", "дома губернатора"},
    {"в своём доме", "своего дома"},
    {"в большом доме", "большого дома"},
}};
constexpr std::size_t kGovernorsHouse = 0;

bool strictlyInside(const HousePlan& h, Position p) {
  // The walls do not count, so a door cell, which lies in the right wall, is inside no house:
  // houseAround and doorUnder never both find one.
  return p.row > h.topRow && p.row < h.bottomRow && p.col > h.leftCol && p.col < h.rightCol;
}

std::optional<std::size_t> houseAround(Position p) {
  for (std::size_t i = 0; i < kVillage.houses.size(); ++i) {
    if (strictlyInside(kVillage.houses[i], p)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> doorUnder(Position p) {
  for (std::size_t i = 0; i < doorCells.size(); ++i) {
    if (doorCells[i] == p) return i;
  }
  return std::nullopt;
}

bool inRuns(std::span<const CellRun> runs, Position p) {
  for (const CellRun& run : runs) {
    if (run.holds(p)) return true;
  }
  return false;
}

// 1 шаг, 2 шага, 5 шагов, 21 шаг.
std::string steps(int n) {
  // Numbers ending in 11 to 14 take the last form whatever their last digit: 12 gives шагов but 22
  // gives шага, 111 gives шагов but 121 gives шаг.
  const int lastTwo = n % 100;
  const int last = n % 10;
  const char* word = "шагов";
  if (last == 1 && lastTwo != 11) {
    word = "шаг";
  } else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
    word = "шага";
  }
  return std::to_string(n) + " " + word;
}

// The way from one cell to another as steps up or down, then left or right.
std::string way(Position from, Position to) {
  // Counts rows and columns only and ignores walls: from row 5, column 6 to row 4, column 8 it
  // gives "1 шаг вверх, 2 шага вправо". Equal cells give an empty string.
  const int dRow = to.row - from.row;
  const int dCol = to.col - from.col;
  std::string out;
  if (dRow != 0) out += steps(std::abs(dRow)) + (dRow < 0 ? " вверх" : " вниз");
  if (dCol != 0) out += (out.empty() ? "" : ", ") + steps(std::abs(dCol)) + (dCol < 0 ? " влево" : " вправо");
  return out;
}

int distance(Position a, Position b) { return std::abs(a.row - b.row) + std::abs(a.col - b.col); }

std::string place(Position p) {
  if (auto house = houseAround(p)) return std::string("Ты ") + kHouseNames[*house].inside;
  if (auto door = doorUnder(p)) return std::string("Ты в дверях ") + kHouseNames[*door].ofTheHouse;
  if (p.row >= 24) return "Ты под картой, за краем деревни";
  // Tested before the lake, whose lowest run also lies on row 23 but is hidden there by the status
  // row.
  if (p.row == 23) return "Ты на нижнем краю деревни";
  if (inRuns(kLake, p)) return "Ты на озере";
  if (inRuns(kForest, p)) return "Ты в лесу";
  return "Ты в поле";
}

// What each move meets, in the order of the keys w, a, s, d.
std::string sides(const GameState& state, Position p) {
  struct Side {
    Direction direction;
    const char* name;
  };
  constexpr Side kSides[] = {
      {Direction::Up, "вверх"}, {Direction::Left, "влево"}, {Direction::Down, "вниз"}, {Direction::Right, "вправо"}};
  std::string out;
  for (const Side& side : kSides) {
    const MoveOutcome move = plannedMove(state, side.direction);
    const char* what = "свободно";
    if (move.kind == MoveKind::DoorEntry) {
      what = "дверь";
    } else if (move.to == p) {
      // Refused, or up from row 2 where the message row stops the player.
      const bool edge = (side.direction == Direction::Up && p.row == 2) ||
                        (side.direction == Direction::Down && p.row == console::Screen::kRows) ||
                        (side.direction == Direction::Left && p.col == 1) ||
                        (side.direction == Direction::Right && p.col == console::Screen::kCols);
      what = edge ? "край" : "стена";
    }
    out += (out.empty() ? "" : ", ") + std::string(side.name) + " " + what;
  }
  return out;
}

std::string nearestDoor(Position p) {
  if (doorUnder(p)) return "";
  std::size_t nearest = 0;
  if (auto house = houseAround(p)) {
    nearest = *house;
  } else {
    for (std::size_t i = 1; i < doorCells.size(); ++i) {
      // Strictly less, so of equally near doors the first in the table wins. From row 18, column
      // 70 the distances are 25, 76 and 15, so the third door is named.
      if (distance(p, doorCells[i]) < distance(p, doorCells[nearest])) nearest = i;
    }
  }
  return std::string("Дверь ") + kHouseNames[nearest].ofTheHouse + ": " + way(p, doorCells[nearest]);
}

}  // namespace

std::string whereabouts(const GameState& state) {
  if (state.playerRow == 0 || state.playerCol == 0) return "";
  const Position p{toInt16(state.playerRow), toInt16(state.playerCol)};
  std::string out = place(p) + ", строка " + std::to_string(p.row) + ", столбец " + std::to_string(p.col) + ". ";
  out += "Ходы: " + sides(state, p) + ".";
  if (std::string door = nearestDoor(p); !door.empty()) out += " " + door + ".";
  const auto house = houseAround(p);
  const auto door = doorUnder(p);
  // Walls hide what lies beyond them: from outside the houses the porridge,
  // from inside the governor's house or its doorway the governor.
  if (!house && !door && state.porridgeTaken == 0) out += " Каша: " + way(p, kVillage.porridge) + ".";
  // An empty optional equals no index, so out in the open neither test holds.
  if (house == kGovernorsHouse || door == kGovernorsHouse) out += " Губернатор: " + way(p, kVillage.governor) + ".";
  if (state.porridgeInPack == 1) out += " В рюкзаке тарелка каши.";
  if (state.hunger > kVeryHungry) {
    out += " Ты сильно голоден.";
  } else if (state.hunger > kHungry) {
    out += " Ты голоден.";
  }
  return out;
}

}  // namespace game
