#pragma once
// How the game blanks an area: it writes filler characters in colour 0,
// black on the black background. The cells keep the filler ("*" on the
// message row and inside the houses, "q" on the status row, "w" over the
// duel's outcomes); the terminal shows a cell whose colour is its
// background as a blank, so the filler is never seen.

#include <cstdint>
#include <string_view>

#include "console/screen.h"

namespace game {

// `count` cells from (row, col), then the line ends. The colour stays 0 for
// whatever the caller draws next.
inline void blankRun(console::Screen& screen, std::int16_t row, std::int16_t col, std::int16_t count,
                     std::string_view filler) {
  screen.setColor(0);
  screen.locate(row, col);
  screen.printRepeated(count, filler);
}

}  // namespace game
