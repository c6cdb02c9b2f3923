#include "game/village_map.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "console/cp866.h"
#include "game/duel.h"
#include "game/hunger_backpack.h"
#include "game/whole_number.h"

namespace game {

using namespace console::literals;
using console::Screen;

namespace {

struct Run {
  std::int16_t row;
  std::int16_t col;
  std::int16_t length;
};

constexpr Run kForest[] = {{3, 1, 30}, {4, 1, 30}, {5, 1, 28}, {6, 1, 27}, {7, 3, 20}};
// Its row 23 lies under the status row, which covers it again.
constexpr Run kLake[] = {{23, 20, 30}, {22, 21, 28}, {21, 22, 25}};

void printRuns(Screen& screen, std::span<const Run> runs, std::string_view fill) {
  for (const Run& run : runs) {
    screen.locate(run.row, run.col);
    screen.print(Screen::repeatChar(run.length, fill));
  }
}

void drawHouse(Game& game, std::size_t index) {
  auto& screen = game.console.screen;
  screen.setColor(8);
  House& house = game.state.houses[index];
  house = kHouses[index];
  for (float c = house.topFirstCol; c <= house.topLastCol; c = c + 1) {
    screen.locate(toInt16(house.topRow), toInt16(c));
    screen.print("#");
  }
  for (float c = house.bottomFirstCol; c <= house.bottomLastCol; c = c + 1) {
    screen.locate(toInt16(house.bottomRow), toInt16(c));
    screen.print("#");
  }
  for (float r = house.rightFirstRow; r <= house.rightLastRow; r = r + 1) {
    screen.locate(toInt16(r), toInt16(house.rightCol));
    screen.print("#");
  }
  for (float r = house.leftFirstRow; r <= house.leftLastRow; r = r + 1) {
    screen.locate(toInt16(r), toInt16(house.leftCol));
    screen.print("#");
  }
  const HouseInside& inside = kHouseInsides[index];
  for (int r = inside.firstRow; r <= inside.lastRow; ++r) {
    screen.setColor(0);
    screen.locate(static_cast<std::int16_t>(r), static_cast<std::int16_t>(inside.firstCol));
    screen.print(Screen::repeatChar(static_cast<std::int16_t>(inside.width), "*"));
  }
}

void drawDoorMark(Screen& screen, Position door) {
  screen.setColor(7);
  screen.locate(static_cast<std::int16_t>(door.row), static_cast<std::int16_t>(door.col));
  screen.print("\\");
}

bool standsOn(const GameState& state, Position cell) {
  return state.playerRow == static_cast<float>(cell.row) && state.playerCol == static_cast<float>(cell.col);
}

}  // namespace

StepResult drawMap(Game& game) {
  auto& screen = game.console.screen;
  auto& state = game.state;

  if (pickUpPorridge(game) == StepResult::Reprompt) return StepResult::Reprompt;
  if (standsOn(state, kGovernorCell)) fightGovernor(game);

  screen.locate(1, 1);
  screen.setColor(0);
  screen.print(Screen::repeatChar(80, "*"));
  // From row 2, column 1, where the message row left the cursor: 22 full rows.
  screen.setColor(6);
  screen.print(Screen::repeatChar(1760, "*"));

  screen.setColor(10);
  printRuns(screen, kForest, "&");
  screen.setColor(11);
  printRuns(screen, kLake, ".");

  for (std::size_t i = 0; i < kHouses.size(); ++i) drawHouse(game, i);

  drawDoorMark(screen, doorCells[2]);
  drawDoorMark(screen, doorCells[0]);
  drawDoorMark(screen, doorCells[1]);

  screen.setColor(0);
  screen.locate(23, 1);
  screen.print(Screen::repeatChar(80, "q"));
  screen.setColor(7);
  screen.locate(23, 60);
  screen.print("Сделано ходов"_cp866, false);
  screen.printNumber(state.moves);

  checkHunger(game);

  if (state.porridgeTaken == 0) {
    screen.locate(18, 70);
    screen.setColor(12);
    screen.print("%");
  }
  if (state.porridgeTaken == 1) {
    screen.locate(18, 70);
    screen.setColor(6);
    screen.print("*");
  }

  screen.setColor(14);
  screen.locate(static_cast<std::int16_t>(kGovernorCell.row), static_cast<std::int16_t>(kGovernorCell.col));
  screen.print("@");

  screen.setColor(7);
  screen.locate(23, 15);
  screen.print("Здоровье "_cp866, false);
  screen.printNumber(state.health, false);
  screen.print("%");

  ++game.mapDrawings;
  return StepResult::Continue;
}

}  // namespace game
