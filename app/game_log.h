#pragma once
// The lines a hosted game leaves in the system log: one when it starts and
// one when it ends, with the account, the player's address, how the game
// ended, the moves and how long it took. Pure: the entry sends them.

#include <string>
#include <string_view>

#include "game/game_state.h"

namespace app {

// How a game ended, from its state when it stopped and the run's status.
enum class Ending { Victory, Death, Starvation, Quit, Interrupt, Hangup, Error };
std::string_view endingName(Ending ending);
Ending endingOf(const game::GameState& state, int status, bool failed);

// The client's address from SSH_CONNECTION ("address port address port");
// "-" when it is unset or not an address.
std::string sourceAddress(const char* sshConnection);

std::string startLine(std::string_view account, std::string_view address);
std::string endLine(std::string_view account, std::string_view address, Ending ending, float moves, double seconds);

}  // namespace app
