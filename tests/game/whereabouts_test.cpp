/*
 * Checks the Russian description of the player's surroundings against a table of positions. Each
 * row fills a fresh state by hand, with no console and no turn loop, and the text is searched for
 * parts that must be there and parts that must not. The table covers places, the four directions,
 * the nearest door, the things in sight, the backpack and hunger.
 */
#include "game/whereabouts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/village_map.h"

namespace game {
namespace {

// One position with its expectations. Rows that leave out the last three fields mean a plate not
// yet taken and no hunger.
struct Case {
  const char* what;
  int row;
  int col;
  std::vector<std::string> said;    // every one of these is said
  std::vector<std::string> unsaid;  // none of these is
  float porridgeTaken = 0;
  float porridgeInPack = 0;
  float hunger = 0;
};

// Distances are counted by rows and columns to fixed cells, with the plate at row 18, column 70:
// from 8, 60 it is 10 down and 10 right. The search is case-sensitive and takes the words as
// written, so "Ты голоден" is not found in "Ты сильно голоден", and "21 шаг" checks the singular
// form after 21. The hunger values 100, 101 and 131 lie at the limits of the status row warnings.
const Case kCases[] = {
    {"the start cell, inside the start house",
     5,
     6,
     {"Ты в своём доме, строка 5, столбец 6. Ходы: вверх свободно, влево свободно, вниз стена, вправо свободно. "
      "Дверь своего дома: 1 шаг вверх, 2 шага вправо."},
     {"Каша", "Губернатор", "рюкзак", "голоден"}},
    {"beside the start house's door, inside", 4, 7, {"вправо дверь", "Дверь своего дома: 1 шаг вправо."}, {}},
    {"on the start house's door",
     4,
     8,
     {"Ты в дверях своего дома", "вверх стена, влево свободно, вниз стена, вправо свободно."},
     {"Дверь", "Каша"}},
    {"outside the start house's door", 4, 9, {"Ты в лесу", "влево дверь", "Дверь своего дома: 1 шаг влево."}, {}},
    {"in the field under the governor's house",
     8,
     60,
     {"Ты в поле, строка 8, столбец 60.", "Дверь дома губернатора: 4 шага вверх, 1 шаг влево.",
      "Каша: 10 шагов вниз, 10 шагов вправо."},
     {"Губернатор"}},
    {"just below the governor's house", 7, 55, {"вверх стена"}, {}},
    {"nearer the big house's door", 13, 61, {"Дверь большого дома: 1 шаг вниз, 2 шага влево."}, {}},
    {"inside the governor's house",
     4,
     57,
     {"Ты в доме губернатора", "Губернатор: 2 шага влево.", "Дверь дома губернатора: 2 шага вправо."},
     {"Каша"}},
    {"in the governor's doorway", 4, 59, {"Ты в дверях дома губернатора", "Губернатор: 4 шага влево."}, {}},
    {"inside the big house", 15, 41, {"Ты в большом доме", "влево стена", "вниз стена"}, {"Каша"}},
    {"on the lake", 22, 30, {"Ты на озере"}, {}},
    {"in the forest at the left edge", 3, 1, {"Ты в лесу", "влево край"}, {}},
    {"on row 2, under the message row", 2, 20, {"вверх край"}, {}},
    {"on the status row", 23, 10, {"Ты на нижнем краю деревни"}, {}},
    {"in the bottom right corner, below the map",
     25,
     80,
     {"Ты под картой, за краем деревни", "вниз край", "вправо край"},
     {}},
    {"21 steps away", 18, 49, {"Каша: 21 шаг вправо."}, {}},
    {"the plate taken and carried, hungry", 18, 70, {"В рюкзаке тарелка каши.", "Ты голоден."}, {"Каша:"}, 1, 1, 101},
    {"the plate eaten, very hungry again", 8, 8, {"Ты сильно голоден."}, {"Каша", "рюкзаке", "Ты голоден"}, 1, 0, 131},
    {"not hungry at 100", 8, 8, {}, {"голоден"}, 0, 0, 100},
};

TEST(Whereabouts, SaysWhereThePlayerIsAndWhatIsAround) {
  for (const Case& c : kCases) {
    GameState state;
    // The houses must be set along with the position, since no game start runs here to fill the
    // state.
    state.houses = kHouses;
    state.playerRow = static_cast<float>(c.row);
    state.playerCol = static_cast<float>(c.col);
    state.porridgeTaken = c.porridgeTaken;
    state.porridgeInPack = c.porridgeInPack;
    state.hunger = c.hunger;
    const std::string words = whereabouts(state);
    // Failures do not stop the loop; the case's description and the whole text are printed, as the
    // rows are not separate tests.
    for (const std::string& part : c.said) EXPECT_NE(words.find(part), std::string::npos) << c.what << ": " << words;
    for (const std::string& part : c.unsaid) EXPECT_EQ(words.find(part), std::string::npos) << c.what << ": " << words;
  }
}

// A state as constructed, without houses or position, gives an empty text and not a description of
// some cell.
TEST(Whereabouts, NothingBeforeThePlayerIsPlaced) { EXPECT_EQ(whereabouts(GameState{}), ""); }

}  // namespace
}  // namespace game
