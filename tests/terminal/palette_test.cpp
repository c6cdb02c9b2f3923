#include "terminal/palette.h"

#include <gtest/gtest.h>

namespace terminal::palette {
namespace {

TEST(Palette, PcColorsTakeTheNearestEntryOfTheFixed256Table) {
  struct Case {
    int pc;
    int index;
  };
  // Worked out by hand from the cube levels 0,95,135,175,215,255 and the
  // greys 8+10k; brown must not come out as dark yellow.
  const Case cases[] = {{0, 16},  {1, 19}, {2, 34},  {4, 124},  {6, 130}, {7, 248},
                        {8, 240}, {9, 63}, {10, 83}, {14, 227}, {15, 231}};
  for (const auto& c : cases) {
    EXPECT_EQ(nearestXterm256(kPcColors[static_cast<std::size_t>(c.pc)]), c.index) << "PC colour " << c.pc;
  }
}

TEST(Palette, NeverPicksTheThemedFirstSixteen) {
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_GE(nearestXterm256(kPcColors[static_cast<std::size_t>(pc)]), 16) << "PC colour " << pc;
  }
}

TEST(Palette, AnsiNumbersSwapBlueAndRed) {
  struct Case {
    int pc;
    int ansi;
  };
  const Case cases[] = {{0, 0}, {1, 4}, {2, 2},  {3, 6},   {4, 1},  {5, 5},   {6, 3},
                        {7, 7}, {8, 8}, {9, 12}, {11, 14}, {12, 9}, {14, 11}, {15, 15}};
  for (const auto& c : cases) EXPECT_EQ(ansiOf(c.pc), c.ansi) << "PC colour " << c.pc;
}

}  // namespace
}  // namespace terminal::palette
