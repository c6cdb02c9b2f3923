/*
 * Redraws the whole list from scratch on each call, keeping no state between calls. Column
 * headings or an empty notice come first, then one row per game with its key, name, moves and
 * time, then a footer with the key help.
 */
#include "app/game_list.h"

#include <algorithm>
#include <cstdio>

#include "app/recording_screen.h"
#include "console/cp866.h"

namespace app {

using namespace console::literals;

namespace {

// The headings stand one row above this and the games start one row below it. The 18 keys of
// kListKeys fill rows 6 to 23, just above the footer on row 24, so a longer key list would run
// into it.
constexpr int kFirstRow = 5;
// Names start at column 7 and so end by column 38, short of the moves at column 41.
constexpr std::size_t kNameWidth = 32;

// Minutes do not roll over into hours: 3725 seconds give "62:05". A negative time is shown as
// "0:00".
std::string duration(std::int64_t seconds) {
  char text[32];
  seconds = std::max<std::int64_t>(seconds, 0);
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

void drawGameList(console::Screen& screen, const std::vector<ListedGame>& games) {
  screen.clear();
  screen.setCursorVisible(false);
  screen.setColor(14);
  screen.locate(2, 3);
  screen.print("Лесогорьевка: игры сейчас"_cp866, false);
  if (games.empty()) {
    screen.setColor(7);
    screen.locate(kFirstRow, 3);
    screen.print("Сейчас никто не играет. Список обновляется сам."_cp866, false);
  } else {
    screen.setColor(7);
    screen.locate(kFirstRow - 1, 7);
    screen.print("Игрок"_cp866, false);
    screen.locate(kFirstRow - 1, 41);
    screen.print("Ходов   Время"_cp866, false);
  }
  const std::size_t shown = std::min(games.size(), kListKeys.size());
  for (std::size_t i = 0; i < shown; ++i) {
    const auto row = static_cast<std::int16_t>(kFirstRow + 1 + static_cast<int>(i));
    screen.setColor(10);
    screen.locate(row, 3);
    screen.print(std::string(1, kListKeys[i]), false);
    screen.setColor(7);
    screen.locate(row, 7);
    // Converted before it is cut, because a Cyrillic letter takes two bytes in UTF-8 and a cut
    // there could split it.
    console::Text who = codePageText(games[i].who);
    screen.print(who.substr(0, kNameWidth), false);
    char moves[24];
    std::snprintf(moves, sizeof moves, "%5lld", games[i].moves);
    screen.locate(row, 41);
    screen.print(moves, false);
    screen.locate(row, 49);
    screen.print(duration(games[i].seconds), false);
  }
  screen.setColor(8);
  screen.locate(24, 3);
  // With 20 games 18 are listed, and the footer counts the other 2.
  if (games.size() > shown) {
    screen.print(console::Text("и ещё "_cp866) + std::to_string(games.size() - shown) + ".  ", false);
  }
  screen.print(shown > 0 ? "Клавиша слева от игры: смотреть её.  q: выйти."_cp866 : "q: выйти."_cp866, false);
}

}  // namespace app
