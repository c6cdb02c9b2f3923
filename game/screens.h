#pragma once
// The fixed screens: title, name entry, main menu, the hero's story and help.

#include "console/screen.h"
#include "game/game_state.h"

namespace game {

void showTitleScreen(Game& game);
void askPlayerName(Game& game);
// Returns when "n" is chosen; "e" stops the program.
void runMenu(Game& game);
void showStory(Game& game);
// The help screen, then a map drawing; returns that drawing's result.
StepResult showHelp(Game& game);

}  // namespace game
