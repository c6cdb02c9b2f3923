#pragma once
// The watcher's list of the games in progress, drawn on the 80x25 grid in
// the game's own colours; pure.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace app {

struct ListedGame {
  std::string who;  // the name the player chose, else the account; UTF-8
  long long moves = 0;
  std::int64_t seconds = 0;  // since the game began
};

// The key that chooses each listed game, in order; the list shows at most
// this many games.
inline constexpr std::string_view kListKeys = "123456789abcdefghi";

void drawGameList(console::Screen& screen, const std::vector<ListedGame>& games);

}  // namespace app
