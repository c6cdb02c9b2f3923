#pragma once
// The duel with the orc governor and the two endings; each ends the program.

#include "game/game_state.h"

namespace game {

[[noreturn]] void fightGovernor(Game& game);
[[noreturn]] void deathEnding(Game& game);
[[noreturn]] void victoryEnding(Game& game);

}  // namespace game
