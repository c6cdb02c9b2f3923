#pragma once
// Hunger, the plate of porridge and the backpack screen.

#include "game/game_state.h"

namespace game {

// Each threshold is passed only when hunger is greater than it.
inline constexpr float kHungry = 100;
inline constexpr float kVeryHungry = 130;
inline constexpr float kStarved = 150;

// Reprompt when the plate was picked up just now: the map drawing stops.
StepResult pickUpPorridge(Game& game);
// The hunger warnings on the status row; stops the program at starvation.
void checkHunger(Game& game);
// The backpack screen with the eating question, then a map drawing;
// returns that drawing's result.
StepResult showBackpack(Game& game);

}  // namespace game
