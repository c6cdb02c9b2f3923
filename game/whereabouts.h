#pragma once
// Where the player is, in words, for a player who does not see the map: the
// page reads them out after every move. Taken from the game's state alone,
// never from the screen's cells.

#include <string>

#include "game/game_state.h"

namespace game {

// In UTF-8 (the page's text, not the screen's code page): the place (inside
// which house, in a doorway, in the field, the forest, on the lake, below
// the map) and the cell; what each of the four moves would meet; how far
// the nearest door is; the porridge and the governor when in sight; what
// the backpack holds and how hungry the player is. Empty before the game
// has placed the player.
std::string whereabouts(const GameState& state);

}  // namespace game
