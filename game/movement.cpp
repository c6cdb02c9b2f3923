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

// The village is open to the screen's left, right and bottom edges; a step
// over them is refused like a step into a wall, so that every position the
// player can hold is one the screen can show.
constexpr float kLastRow = console::Screen::kRows;
constexpr float kLastCol = console::Screen::kCols;

Position positionOf(const GameState& s) { return {toInt16(s.playerRow), toInt16(s.playerCol)}; }

MoveOutcome refused(const GameState& s) { return {MoveKind::Refused, positionOf(s)}; }

MoveOutcome by(const GameState& s, MoveKind kind, int dRow, int dCol) {
  Position at = positionOf(s);
  return {kind, {at.row + dRow, at.col + dCol}};
}

StepResult make(Game& game, Direction direction) {
  GameState& s = game.state;
  const MoveOutcome outcome = plannedMove(s, direction);
  if (outcome.kind == MoveKind::Refused) return StepResult::Reprompt;
  s.playerRow = static_cast<float>(outcome.to.row);
  s.playerCol = static_cast<float>(outcome.to.col);
  if (outcome.kind == MoveKind::DoorEntry) return StepResult::Reprompt;
  auto& screen = game.io.screen;
  screen.setColor(2);
  screen.locate(toInt16(s.playerRow), toInt16(s.playerCol));
  return StepResult::Continue;
}

}  // namespace

MoveOutcome plannedMove(const GameState& s, Direction direction) {
  switch (direction) {
    case Direction::Up:
      if (anyHouse(s, blocksUp)) return refused(s);
      // Row 1 is the message row: the player stays on row 2, and the move counts as made.
      return by(s, MoveKind::Made, s.playerRow - 1 == 1 ? 0 : -1, 0);
    case Direction::Right:
      if (standsBesideDoor(s, kFromLeft)) return by(s, MoveKind::DoorEntry, 0, 1);
      if (anyHouse(s, blocksRight) || s.playerCol >= kLastCol) return refused(s);
      return by(s, MoveKind::Made, 0, 1);
    case Direction::Down:
      if (anyHouse(s, blocksDown) || s.playerRow >= kLastRow) return refused(s);
      return by(s, MoveKind::Made, 1, 0);
    case Direction::Left:
      if (standsBesideDoor(s, kFromRight)) return by(s, MoveKind::DoorEntry, 0, -1);
      if (anyHouse(s, blocksLeft) || s.playerCol <= 1) return refused(s);
      return by(s, MoveKind::Made, 0, -1);
  }
  return refused(s);
}

StepResult moveUp(Game& game) { return make(game, Direction::Up); }
StepResult moveRight(Game& game) { return make(game, Direction::Right); }
StepResult moveDown(Game& game) { return make(game, Direction::Down); }
StepResult moveLeft(Game& game) { return make(game, Direction::Left); }

}  // namespace game
