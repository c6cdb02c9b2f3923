#include "game/village_map.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "console/cp866.h"
#include "game/blanking.h"
#include "game/duel.h"
#include "game/hunger_backpack.h"
#include "game/whole_number.h"

namespace game {

using namespace console::literals;
using console::Screen;

namespace {

std::int16_t at(int value) { return static_cast<std::int16_t>(value); }

void locateAt(Screen& screen, Position cell) { screen.locate(at(cell.row), at(cell.col)); }

// The door marks go out the big house's first.
constexpr std::size_t kDoorMarkOrder[] = {2, 0, 1};

void printRuns(Screen& screen, std::span<const CellRun> runs, std::string_view fill) {
  for (const CellRun& run : runs) {
    screen.locate(at(run.row), at(run.col));
    screen.printRepeated(at(run.length), fill);
  }
}

// Each "#" is a locate and a print of its own, the corners drawn twice; the
// inside, the cells between the walls, is blanked row by row.
void drawHouse(Screen& screen, std::size_t index) {
  screen.setColor(8);
  const House& house = kHouses[index];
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
  const HousePlan& plan = kVillage.houses[index];
  for (int r = plan.topRow + 1; r < plan.bottomRow; ++r) {
    blankRun(screen, at(r), at(plan.leftCol + 1), at(plan.rightCol - plan.leftCol - 1), "*");
  }
}

void drawDoorMark(Screen& screen, Position door) {
  screen.setColor(7);
  locateAt(screen, door);
  screen.print("\\");
}

// The part of the map that never changes: the field, the forest, the lake,
// the houses and their door marks, on rows 2 to 23 (the status row covers
// its row 23 again).
void drawVillage(Screen& screen) {
  // From row 2, column 1, where the message row leaves the cursor: 22 full rows.
  screen.locate(2, 1);
  screen.setColor(6);
  screen.printRepeated(1760, "*");

  screen.setColor(10);
  printRuns(screen, kForest, "&");
  screen.setColor(11);
  printRuns(screen, kLake, ".");

  for (std::size_t i = 0; i < kHouses.size(); ++i) drawHouse(screen, i);
  for (std::size_t door : kDoorMarkOrder) drawDoorMark(screen, doorCells[door]);
}

// The village drawn once; each turn puts back only the rows where something
// else (the player, a message) has drawn over it.
const Screen& villagePicture() {
  static const Screen picture = [] {
    Screen screen;
    drawVillage(screen);
    return screen;
  }();
  return picture;
}

}  // namespace

bool standsOn(const GameState& state, Position cell) {
  return state.playerRow == static_cast<float>(cell.row) && state.playerCol == static_cast<float>(cell.col);
}

// The drawing is also where three events of the game fire. Their places in
// the order below are what the player sees, so restyling the map must keep
// them where they are:
//   - first, before any cell is drawn: the porridge pickup (pickUpPorridge),
//     when the player stands on kVillage.porridge and the plate is still
//     there. It writes its message on row 1 and ends the drawing: Reprompt.
//   - second, still before any cell is drawn: the duel (fightGovernor), when
//     the player stands on kVillage.governor. It never returns.
//   - after the status row and the moves counter: the hunger checks
//     (checkHunger), which may warn on row 23 or end the game by starvation
//     before the plate, the governor and the health are drawn.
// Besides, the drawing writes the House table, which the moves read.
StepResult drawMap(Game& game) {
  auto& screen = game.io.screen;
  auto& state = game.state;

  if (pickUpPorridge(game) == StepResult::Reprompt) return StepResult::Reprompt;
  if (standsOn(state, kVillage.governor)) fightGovernor(game);

  blankRun(screen, 1, 1, 80, "*");  // the message row
  state.houses = kHouses;
  // The status row, drawn next, covers row 23 whole: the village's rows 2 to
  // 22 are all that shows of it.
  screen.copyRows(villagePicture(), 2, 22);

  blankRun(screen, 23, 1, 80, "q");  // the status row
  screen.setColor(7);
  screen.locate(23, 60);
  screen.print("Сделано ходов"_cp866, false);
  screen.printNumber(state.moves);

  checkHunger(game);

  // The taken plate's cell looks like the field around it.
  locateAt(screen, kVillage.porridge);
  if (state.porridgeTaken == 0) {
    screen.setColor(12);
    screen.print("%");
  } else {
    screen.setColor(6);
    screen.print("*");
  }

  screen.setColor(14);
  locateAt(screen, kVillage.governor);
  screen.print("@");

  screen.setColor(7);
  screen.locate(23, 15);
  screen.print("Здоровье "_cp866, false);
  screen.printNumber(state.health, false);
  screen.print("%");

  return StepResult::Continue;
}

}  // namespace game
