#include "game/movement.h"

#include "console/screen.h"
#include "game/whole_number.h"

namespace game {

namespace {

bool between(float value, float first, float last) { return value >= first && value <= last; }
bool strictlyBetween(float value, float first, float last) { return value > first && value < last; }

// The player can stand in a side wall only on a door.
bool inSideWall(const GameState& s, const House& h) {
  return (s.playerCol == h.leftCol && strictlyBetween(s.playerRow, h.leftFirstRow, h.leftLastRow)) ||
         (s.playerCol == h.rightCol && strictlyBetween(s.playerRow, h.rightFirstRow, h.rightLastRow));
}

bool blocksUp(const GameState& s, const House& h) {
  return (s.playerRow == h.bottomRow + 1 && between(s.playerCol, h.bottomFirstCol, h.bottomLastCol)) ||
         (s.playerRow == h.topRow + 1 && between(s.playerCol, h.topFirstCol, h.topLastCol)) || inSideWall(s, h);
}

bool blocksDown(const GameState& s, const House& h) {
  return (s.playerRow == h.topRow - 1 && between(s.playerCol, h.topFirstCol, h.topLastCol)) ||
         (s.playerRow == h.bottomRow - 1 && between(s.playerCol, h.bottomFirstCol, h.bottomLastCol)) ||
         inSideWall(s, h);
}

bool blocksRight(const GameState& s, const House& h) {
  return (s.playerCol == h.leftCol - 1 && between(s.playerRow, h.leftFirstRow, h.leftLastRow)) ||
         (s.playerCol == h.rightCol - 1 && strictlyBetween(s.playerRow, h.rightFirstRow, h.rightLastRow));
}

bool blocksLeft(const GameState& s, const House& h) {
  return (s.playerCol == h.rightCol + 1 && between(s.playerRow, h.rightFirstRow, h.rightLastRow)) ||
         (s.playerCol == h.leftCol + 1 && strictlyBetween(s.playerRow, h.leftFirstRow, h.leftLastRow));
}

bool anyHouse(const GameState& s, bool (*blocks)(const GameState&, const House&)) {
  for (const House& house : s.houses) {
    if (blocks(s, house)) return true;
  }
  return false;
}

// The cells beside the doors, inside for a step right, outside for a step left.
struct DoorApproach {
  float row;
  float col;
};
constexpr DoorApproach kRightDoorApproaches[] = {{4, 58}, {14, 58}, {4, 7}};
constexpr DoorApproach kLeftDoorApproaches[] = {{4, 60}, {14, 60}, {4, 9}};

template <std::size_t N>
bool standsBesideDoor(const GameState& s, const DoorApproach (&approaches)[N]) {
  for (const DoorApproach& cell : approaches) {
    if (s.playerRow == cell.row && s.playerCol == cell.col) return true;
  }
  return false;
}

StepResult made(Game& game) {
  auto& screen = game.console.screen;
  screen.setColor(2);
  screen.locate(toInt16(game.state.playerRow), toInt16(game.state.playerCol));
  return StepResult::Continue;
}

// The village is open to the screen's left, right and bottom edges; a step
// over them is refused like a step into a wall, so that every position the
// player can hold is one the screen can show.
constexpr float kLastRow = console::Screen::kRows;
constexpr float kLastCol = console::Screen::kCols;

}  // namespace

StepResult moveUp(Game& game) {
  GameState& s = game.state;
  if (anyHouse(s, blocksUp)) return StepResult::Reprompt;
  s.playerRow = s.playerRow - 1;
  // Row 1 is the message row: the player stays on row 2, and the move counts as made.
  if (s.playerRow == 1) s.playerRow = s.playerRow + 1;
  return made(game);
}

StepResult moveRight(Game& game) {
  GameState& s = game.state;
  if (standsBesideDoor(s, kRightDoorApproaches)) {
    s.playerCol = s.playerCol + 1;
    return StepResult::Reprompt;
  }
  if (anyHouse(s, blocksRight) || s.playerCol >= kLastCol) return StepResult::Reprompt;
  s.playerCol = s.playerCol + 1;
  return made(game);
}

StepResult moveDown(Game& game) {
  GameState& s = game.state;
  if (anyHouse(s, blocksDown) || s.playerRow >= kLastRow) return StepResult::Reprompt;
  s.playerRow = s.playerRow + 1;
  return made(game);
}

StepResult moveLeft(Game& game) {
  GameState& s = game.state;
  if (standsBesideDoor(s, kLeftDoorApproaches)) {
    s.playerCol = s.playerCol - 1;
    return StepResult::Reprompt;
  }
  if (anyHouse(s, blocksLeft) || s.playerCol <= 1) return StepResult::Reprompt;
  s.playerCol = s.playerCol - 1;
  return made(game);
}

}  // namespace game
