#include "app/game_log.h"

#include <cstdio>

#include "game/hunger_backpack.h"

namespace app {

std::string_view endingName(Ending ending) {
  switch (ending) {
    case Ending::Victory: return "victory";
    case Ending::Death: return "death";
    case Ending::Starvation: return "starvation";
    case Ending::Quit: return "quit";
    case Ending::Interrupt: return "interrupt";
    case Ending::Hangup: return "hangup";
    case Ending::Error: return "error";
  }
  return "error";
}

// The stops of the game leave their marks in the state: a health at 0 from
// the duel, the governor's at 0, a hunger past the limit, the answer "y" or
// the menu's "e". A stop with none of them is Ctrl+C; status 1 is input
// that ended (the connection went away).
Ending endingOf(const game::GameState& state, int status, bool failed) {
  if (failed) return Ending::Error;
  if (status != 0) return Ending::Hangup;
  if (state.health <= 0) return Ending::Death;
  if (state.enemyHealth <= 0 && state.tune == "CDEFGAB") return Ending::Victory;
  if (state.hunger > game::kStarved) return Ending::Starvation;
  if (state.exitAnswer == "y" || state.menuChoice == "e") return Ending::Quit;
  return Ending::Interrupt;
}

std::string sourceAddress(const char* sshConnection) {
  if (sshConnection == nullptr) return "-";
  std::string_view text(sshConnection);
  std::string address(text.substr(0, text.find(' ')));
  if (address.empty() || address.size() > 45) return "-";
  for (char c : address) {
    bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '.' || c == ':';
    if (!allowed) return "-";
  }
  return address;
}

std::string startLine(std::string_view account, std::string_view address) {
  return "game start: account=" + std::string(account) + " from=" + std::string(address);
}

std::string endLine(std::string_view account, std::string_view address, Ending ending, float moves, double seconds) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, " moves=%.0f duration=%.0fs", static_cast<double>(moves), seconds);
  return "game end: account=" + std::string(account) + " from=" + std::string(address) +
         " ending=" + std::string(endingName(ending)) + numbers;
}

}  // namespace app
