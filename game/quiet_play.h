#pragma once

#include "console/key.h"
#include "console/screen.h"

namespace game {

// The game on `screen`, its keys from `keys`, played to its end with tunes
// that take no time and a clock that always reads noon, so that every run
// draws the same screens: for drawing the game's screens away from a
// terminal (the page's first frame, the benchmarks). The status it ends
// with.
int playQuietly(console::Screen& screen, console::KeySource& keys);

}  // namespace game
