/*
 * Computes the fixed colours of the 256-colour table and finds the closest one to a given colour
 * by trying all 240.
 */
#include "terminal/palette.h"

namespace terminal::palette {

namespace {

constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int distanceSquared(Rgb a, Rgb b) {
  int dr = a.r - b.r;
  int dg = a.g - b.g;
  int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

Rgb xterm256Color(int index) {
  if (index >= 232) {
    auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  // Three base-6 digits, red first: index 130 gives cube 114, digits 3, 1, 0, hence {175, 95, 0}.
  int cube = index - 16;
  return {kCubeLevels[static_cast<std::size_t>(cube / 36)], kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)],
          kCubeLevels[static_cast<std::size_t>(cube % 6)]};
}

int nearestXterm256(Rgb color) {
  int best = 16;
  int bestDistance = distanceSquared(color, xterm256Color(16));
  for (int index = 17; index < 256; ++index) {
    int distance = distanceSquared(color, xterm256Color(index));
    // On a tie the lower index stays, so a cube colour beats an equally near grey.
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace terminal::palette
