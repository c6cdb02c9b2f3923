#pragma once
// The four moves: house walls block, doors let the player through sideways.

#include "game/game_state.h"

namespace game {

// Continue: made, the map is drawn next. Reprompt: refused (nothing
// changes) or a step onto a door (the position changes, no drawing).
StepResult moveUp(Game& game);
StepResult moveRight(Game& game);
StepResult moveDown(Game& game);
StepResult moveLeft(Game& game);

}  // namespace game
