#pragma once
// The four moves: house walls block, doors let the player through sideways.

#include "game/game_state.h"
#include "game/village_map.h"

namespace game {

enum class Direction { Up, Right, Down, Left };

// Where a move from the current position leads, decided from the position
// and the House table alone: the handlers below make it, the spoken
// whereabouts tell it.
enum class MoveKind { Made, Refused, DoorEntry };
struct MoveOutcome {
  MoveKind kind = MoveKind::Refused;
  Position to;  // the position after the move (unchanged when refused)
};
MoveOutcome plannedMove(const GameState& state, Direction direction);

// Continue: made, the map is drawn next. Reprompt: refused (nothing
// changes) or a step onto a door (the position changes, no drawing).
StepResult moveUp(Game& game);
StepResult moveRight(Game& game);
StepResult moveDown(Game& game);
StepResult moveLeft(Game& game);

}  // namespace game
