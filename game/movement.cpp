#include "game/movement.h"

#include "console/screen.h"
#include "game/village_map.h"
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

// A step sideways onto a door starts beside it: on the cell to its left
// (inside the house) for a step right, to its right for a step left.
constexpr int kFromLeft = -1;
constexpr int kFromRight = 1;

bool standsBesideDoor(const GameState& s, int side) {
  for (Position door : doorCells) {
    if (standsOn(s, {door.row, door.col + side})) return true;
  }
  return false;
}

StepResult made(Game& game) {
  auto& screen = game.io.screen;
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
  if (standsBesideDoor(s, kFromLeft)) {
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
  if (standsBesideDoor(s, kFromRight)) {
    s.playerCol = s.playerCol - 1;
    return StepResult::Reprompt;
  }
  if (anyHouse(s, blocksLeft) || s.playerCol <= 1) return StepResult::Reprompt;
  s.playerCol = s.playerCol - 1;
  return made(game);
}

}  // namespace game
