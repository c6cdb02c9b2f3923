#include "game/village_map.h"

#include <string>

#include "tests/game/game_fixture.h"

namespace game {
namespace {

// The village as the player sees it after the first command line: moves 1,
// health 10, the plate still there, the player not drawn yet.
const char* const kFirstMapPicture[] = {
    "",
    "*************************************************##########*********************",
    "&&######&&&&&&&&&&&&&&&&&&&&&&*******************#        #*********************",
    "&&#    \\&&&&&&&&&&&&&&&&&&&&&&*******************#    @   \\*********************",
    "&&#    #&&&&&&&&&&&&&&&&&&&&*********************#        #*********************",
    "&&######&&&&&&&&&&&&&&&&&&&**********************##########*********************",
    "**&&&&&&&&&&&&&&&&&&&&**********************************************************",
    "********************************************************************************",
    "********************************************************************************",
    "********************************************************************************",
    "********************************************************************************",
    "***************************************####################*********************",
    "***************************************#                  #*********************",
    "***************************************#                  \\*********************",
    "***************************************#                  #*********************",
    "***************************************####################*********************",
    "********************************************************************************",
    "*********************************************************************%**********",
    "********************************************************************************",
    "********************************************************************************",
    "*********************.........................**********************************",
    "********************............................********************************",
    "              Здоровье  10 %                               Сделано ходов 1",
    "",
    "",
};

class VillageMap : public GameFixture {
 protected:
  void SetUp() override {
    startValues();
    game.state.moves = 1;
    game.state.playerRow = 5;
    game.state.playerCol = 6;
  }
};

TEST_F(VillageMap, FirstDrawingEqualsThePicture) {
  ASSERT_EQ(drawMap(game), StepResult::Continue);
  std::string picture;
  for (const char* row : kFirstMapPicture) picture += std::string(row) + "\n";
  EXPECT_EQ(console::visibleText(screen()), picture);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("first_map")));
}

TEST_F(VillageMap, ElementsHaveTheirColours) {
  drawMap(game);
  struct Sample {
    const char* what;
    int row, col;
    char ch;
    int colour;
  };
  const Sample samples[] = {
      {"message row", 1, 1, '*', 0},   {"field", 2, 1, '*', 6},          {"field by the lake", 22, 20, '*', 6},
      {"forest", 3, 1, '&', 10},       {"forest row 7", 7, 22, '&', 10}, {"lake", 21, 22, '.', 11},
      {"lake end", 22, 48, '.', 11},   {"wall corner", 2, 50, '#', 8},   {"wall", 16, 40, '#', 8},
      {"house inside", 4, 4, '*', 0},  {"door 1", 4, 59, '\\', 7},       {"door 2", 4, 8, '\\', 7},
      {"door 3", 14, 59, '\\', 7},     {"status row", 23, 1, 'q', 0},    {"status gap", 23, 40, 'q', 0},
      {"plate", 18, 70, '%', 12},      {"governor", 4, 55, '@', 14},     {"health", 23, 28, '%', 7},
  };
  for (const Sample& s : samples) {
    EXPECT_EQ(screen().at(s.row, s.col).ch, static_cast<std::uint8_t>(s.ch)) << s.what;
    EXPECT_EQ(colourAt(screen(), s.row, s.col), s.colour) << s.what;
  }
  EXPECT_EQ(textAt(screen(), 23, 60, 16), "Сделано ходов 1 "_cp866);
  EXPECT_TRUE(runHasColour(screen(), 23, 60, 16, 7));
}

TEST_F(VillageMap, FillsTheHouseTable) {
  drawMap(game);
  // top, bottom, top columns, bottom columns, right, left, right rows, left rows.
  const House expected[] = {
      {2, 6, 50, 59, 50, 59, 59, 50, 2, 6, 2, 6},
      {3, 6, 3, 8, 3, 8, 8, 3, 3, 6, 3, 6},
      {12, 16, 40, 59, 40, 59, 59, 40, 12, 16, 12, 16},
  };
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(game.state.houses[i], expected[i]) << "house " << i + 1;
}

TEST_F(VillageMap, TakenPlateLooksLikeTheField) {
  game.state.porridgeTaken = 1;
  drawMap(game);
  EXPECT_EQ(screen().at(18, 70).ch, '*');
  EXPECT_EQ(colourAt(screen(), 18, 70), 6);
}

TEST_F(VillageMap, LeavesRowsBelowTheMapAlone) {
  io.screen.locate(24, 1);
  io.screen.print("below", false);
  io.screen.locate(25, 76);
  io.screen.print("edge", false);
  drawMap(game);
  EXPECT_EQ(textAt(screen(), 24, 1, 5), "below");
  EXPECT_EQ(textAt(screen(), 25, 76, 4), "edge");
  EXPECT_EQ(screen().cursorRow(), 24);
  EXPECT_EQ(screen().cursorCol(), 1);
}

TEST_F(VillageMap, PickupDrawsNothingOfTheMap) {
  drawMap(game);
  game.state.playerRow = 18;
  game.state.playerCol = 70;
  game.state.moves = 7;
  console::Screen before = screen();
  EXPECT_EQ(drawMap(game), StepResult::Reprompt);
  EXPECT_EQ(game.state.porridgeInPack, 1);
  EXPECT_EQ(game.state.porridgeTaken, 1);
  for (int r = 2; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(screen().at(r, c), before.at(r, c)) << r << ", " << c;
  }
  EXPECT_EQ(textAt(screen(), 1, 1, 24), "Взял тарелку манной каши"_cp866);
  EXPECT_TRUE(runHasColour(screen(), 1, 1, 24, 14));
  // A second visit finds no plate.
  EXPECT_EQ(drawMap(game), StepResult::Continue);
  EXPECT_EQ(game.state.porridgeInPack, 1);
}

TEST_F(VillageMap, GovernorsCellStartsTheDuelBeforeAnyDrawing) {
  game.state.playerRow = 4;
  game.state.playerCol = 55;
  EXPECT_EQ(io.runUntilStop([this] { drawMap(game); }), 1);  // at the duel's first question
  EXPECT_EQ(game.mapDrawings, 0);
  EXPECT_EQ(game.state.enemyHealth, 10);
  EXPECT_EQ(textAt(screen(), 1, 30, 10), "Голова - g"_cp866);
  EXPECT_EQ(screen().at(2, 1).ch, ' ');
}

}  // namespace
}  // namespace game
