/*
 * Checks the map drawing against a text picture, a golden file and sampled cells, and the table of
 * houses that the drawing fills in. Besides drawing, drawMap acts on the cell the player stands
 * on: the plate's cell gives a pickup and a Reprompt result, the governor's cell starts the duel,
 * and both happen before any of the map is drawn. Tests therefore place the player in the game
 * state first and then call it. The fixture puts the player in the start house, where neither
 * happens.
 */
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
    // The start values come first, since the lines below replace some of them with the state after
    // one command line.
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
  // Cells in colour 0 hold characters yet appear blank in the picture: row 1 is full of "*" but
  // pictured as an empty line, and so are the insides of the houses. The next test looks at those
  // characters themselves.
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
  // The same sign can mean different things, so each sample pairs it with its colour: "%" is the
  // plate in 12 and the health sign in 7, and "*" is field in 6 but hidden in 0.
  const Sample samples[] = {
      {"message row", 1, 1, '*', 0},  {"field", 2, 1, '*', 6},          {"field by the lake", 22, 20, '*', 6},
      {"forest", 3, 1, '&', 10},      {"forest row 7", 7, 22, '&', 10}, {"lake", 21, 22, '.', 11},
      {"lake end", 22, 48, '.', 11},  {"wall corner", 2, 50, '#', 8},   {"wall", 16, 40, '#', 8},
      {"house inside", 4, 4, '*', 0}, {"door 1", 4, 59, '\\', 7},       {"door 2", 4, 8, '\\', 7},
      {"door 3", 14, 59, '\\', 7},    {"status row", 23, 1, 'q', 0},    {"status gap", 23, 40, 'q', 0},
      {"plate", 18, 70, '%', 12},     {"governor", 4, 55, '@', 14},     {"health", 23, 28, '%', 7},
  };
  for (const Sample& s : samples) {
    EXPECT_EQ(screen().at(s.row, s.col).ch, static_cast<std::uint8_t>(s.ch)) << s.what;
    EXPECT_EQ(colourAt(screen(), s.row, s.col), s.colour) << s.what;
  }
  EXPECT_EQ(textAt(screen(), 23, 60, 16), "Сделано ходов 1 "_cp866);
  EXPECT_TRUE(runHasColour(screen(), 23, 60, 16, 7));
}

bool onAWall(const House& h, int row, int col) {
  // The table holds its rows and columns as floats; whole numbers this small convert exactly, so
  // == is reliable here.
  const auto r = static_cast<float>(row);
  const auto c = static_cast<float>(col);
  // Each wall is its own stretch with both ends included, so a corner may belong to two walls.
  // House 1 has its top wall on row 2 from column 50 to 59.
  return (r == h.topRow && c >= h.topFirstCol && c <= h.topLastCol) ||
         (r == h.bottomRow && c >= h.bottomFirstCol && c <= h.bottomLastCol) ||
         (c == h.leftCol && r >= h.leftFirstRow && r <= h.leftLastRow) ||
         (c == h.rightCol && r >= h.rightFirstRow && r <= h.rightLastRow);
}

bool inside(const House& h, int row, int col) {
  // The comparisons are strict, so a cell on a wall or in a door is not inside.
  return static_cast<float>(row) > h.topRow &&
         static_cast<float>(row)<h.bottomRow&& static_cast<float>(col)> h.leftCol &&
         static_cast<float>(col) < h.rightCol;
}

TEST_F(VillageMap, HouseTableHoldsTheWallsOfThePicture) {
  // The table must be empty here, or the check below could pass on values that the drawing did not
  // put there.
  for (const House& house : game.state.houses) EXPECT_EQ(house, House{}) << "filled before any drawing";
  drawMap(game);
  // A cell is in some wall of the table exactly when the picture shows a
  // wall or a door mark there.
  for (int row = 1; row <= 25; ++row) {
    // The picture's rows count from 0 and the screen's from 1. Row 23 holds UTF-8 text, so its
    // bytes do not line up with columns, but no byte of a Cyrillic letter equals "#" or a
    // backslash.
    const std::string_view pictured = kFirstMapPicture[row - 1];
    for (int col = 1; col <= 80; ++col) {
      const char shown =
          static_cast<std::size_t>(col) <= pictured.size() ? pictured[static_cast<std::size_t>(col - 1)] : ' ';
      // One hit among the houses is enough. Comparing both ways catches a wall missing from the
      // table as well as one the picture does not have.
      bool inTable = false;
      for (const House& house : game.state.houses) inTable = inTable || onAWall(house, row, col);
      EXPECT_EQ(inTable, shown == '#' || shown == '\\') << "(" << row << ", " << col << ")";
    }
  }
  // Houses 1, 2 and 3: the governor's, the start house, the big one.
  EXPECT_TRUE(inside(game.state.houses[0], 4, 55));
  EXPECT_TRUE(inside(game.state.houses[1], 5, 6));
  EXPECT_TRUE(inside(game.state.houses[2], 14, 50));
}

TEST_F(VillageMap, TakenPlateLooksLikeTheField) {
  // With the plate marked as taken, its cell must match the field sample above, "*" in colour 6.
  game.state.porridgeTaken = 1;
  drawMap(game);
  EXPECT_EQ(screen().at(18, 70).ch, '*');
  EXPECT_EQ(colourAt(screen(), 18, 70), 6);
}

TEST_F(VillageMap, LeavesRowsBelowTheMapAlone) {
  // Both texts are printed without a line end, and "edge" stops at column 79, short of the last
  // cell of the screen.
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
  // The drawing before this showed 1 move. With 7 set now, a redrawn status row would differ from
  // the copy and fail the comparison.
  game.state.moves = 7;
  console::Screen before = screen();
  EXPECT_EQ(drawMap(game), StepResult::Reprompt);
  EXPECT_EQ(game.state.porridgeInPack, 1);
  EXPECT_EQ(game.state.porridgeTaken, 1);
  // Row 1 is left out because the pickup message is written there.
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
  // The duel waits for input and none is scripted, so the call has to run under runUntilStop,
  // which gives 1 when a question finds no line.
  EXPECT_EQ(io.runUntilStop([this] { drawMap(game); }), 1);  // at the duel's first question
  EXPECT_EQ(mapDrawings(), 0);
  EXPECT_EQ(game.state.enemyHealth, 10);
  EXPECT_EQ(textAt(screen(), 1, 30, 10), "Голова - g"_cp866);
  // A drawn map would have field at (2, 1); a space shows that the duel has the screen to itself.
  EXPECT_EQ(screen().at(2, 1).ch, ' ');
}

}  // namespace
}  // namespace game
