/*
 * Feeds scripted input lines to the title, name, menu, story and help screens and compares the
 * result with golden files or picked cells. In a whole-program run the lines answer the prompts in
 * order: title, name, menu, then whatever the choice leads to. When they run out at a prompt, the
 * run gives 1 and the screen stays as it was there for the checks; leaving by the menu gives 0.
 */
#include "game/screens.h"

#include "tests/game/game_fixture.h"

namespace game {
namespace {

class Screens : public GameFixture {};

TEST_F(Screens, TitleScreen) {
  EXPECT_EQ(run({}, [this] { showTitleScreen(game); }), 1);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("title")));
  // The credit line, forty characters from row 9, column 20.
  EXPECT_EQ(textAt(screen(), 9, 20, 40), "Со слов летописцев деревни Лесогорьевки."_cp866);
}

TEST_F(Screens, TitleEndsOnAClearedGreyScreen) {
  // One line answers the title's only prompt, so the function returns by itself and the run gives
  // -1 instead of 1.
  EXPECT_EQ(run({"12"}, [this] { showTitleScreen(game); }), -1);
  for (const console::Cell& cell : screen().cells()) ASSERT_EQ(cell, (console::Cell{' ', 0x07}));
  EXPECT_EQ(screen().cursorRow(), 1);
  EXPECT_EQ(screen().cursorCol(), 1);
}

TEST_F(Screens, NameBox) {
  EXPECT_EQ(runProgram({""}), 1);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("name_box")));
}

TEST_F(Screens, Menu) {
  EXPECT_EQ(runProgram({"", "Вася"_cp866}), 1);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("menu")));
  EXPECT_EQ(game.state.playerName, "Вася"_cp866);
}

TEST_F(Screens, MenuIsDrawnAgainAfterTheStory) {
  // Each "h" opens the story and the empty line after it answers its ENTER prompt, so the run
  // stops at the third showing of the menu.
  EXPECT_EQ(runProgram({"", "Вася"_cp866, "h", "", "h", ""}), 1);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("menu")));
  EXPECT_EQ(game.state.playerName, "Вася"_cp866);
}

TEST_F(Screens, MenuAsksAgainWithoutRedrawing) {
  EXPECT_EQ(runProgram({"", "Вася"_cp866, "N", "H", "E", "nn"}), 1);
  // Each refused line is still there when the next one is asked for.
  EXPECT_EQ(textAt(promptScreen(3), 23, 1, 3), "? N");
  // The prompt writes only its own two characters and leaves the old answer behind them, so "? nn"
  // can be read while the cursor is back at column 3.
  EXPECT_EQ(textAt(screen(), 23, 1, 4), "? nn");
  EXPECT_EQ(screen().cursorRow(), 23);
  EXPECT_EQ(screen().cursorCol(), 3);
  EXPECT_EQ(game.state.menuChoice, "nn");
}

TEST_F(Screens, MenuChoices) {
  EXPECT_EQ(runProgram({"", "Вася"_cp866, "e"}), 0);
  EXPECT_EQ(mapDrawings(), 0);
}

TEST_F(Screens, MenuStartsTheGame) {
  // An empty name is accepted, and "x" is refused before "n" starts the game.
  EXPECT_EQ(runProgram({"", "", "x", "n"}), 1);
  EXPECT_EQ(textAt(screen(), 23, 1, 9), "команда? "_cp866);
  EXPECT_EQ(game.state.menuChoice, "n");
}

struct StoryCase {
  const char* golden;
  const char* name;  // UTF-8
};

class Story : public GameFixture, public ::testing::WithParamInterface<StoryCase> {};

// The names are typed as code-page bytes.
console::Text toCodePage(std::string_view text) {
  console::Text out;
  // Steps by the decoded length, since a letter may take several UTF-8 bytes but becomes one
  // code-page byte: the eight bytes of "Вася" become four.
  for (std::size_t i = 0; i < text.size();) {
    const console::utf8::Decoded d = console::utf8::decodeFirst(text.substr(i));
    out += static_cast<char>(console::cp866::fromUnicode(d.codePoint));
    i += d.length;
  }
  return out;
}

TEST_P(Story, Screen) {
  const console::Text name = toCodePage(GetParam().name);
  EXPECT_EQ(runProgram({"", name, "h"}), 1);
  EXPECT_TRUE(console::matchesGolden(screen(), golden(GetParam().golden))) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, Story,
                         ::testing::Values(StoryCase{"story_short_name", "Вася"}, StoryCase{"story_empty_name", ""},
                                           // 37 characters: no longer fits behind the first text on row 5.
                                           StoryCase{"story_long_name", "Храбромир Велимудрович Лесогорьевский"}),
                         [](const ::testing::TestParamInfo<StoryCase>& param) {
                           return std::string(param.param.golden);
                         });

TEST_F(Screens, StoryRowsFollowTheFitRule) {
  EXPECT_EQ(runProgram({"", "Вася"_cp866, "h"}), 1);
  // The name starts at column 52, so "Вася" ends at 55. The 37-character name of the story cases
  // would end at 88, past column 80, which is why it takes the other layout.
  EXPECT_EQ(textAt(screen(), 5, 52, 4), "Вася"_cp866);
  EXPECT_EQ(textAt(screen(), 6, 1, 9), " в честь "_cp866);
  EXPECT_EQ(textAt(screen(), 7, 1, 10), " и доярки."_cp866);
  EXPECT_EQ(textAt(screen(), 12, 1, 11), " в схватку."_cp866);
  EXPECT_TRUE(runHasColour(screen(), 5, 1, 55, 15));
  EXPECT_EQ(textAt(screen(), 23, 1, 13), "Нажми ENTER? "_cp866);
  EXPECT_EQ(colourAt(screen(), 23, 1), 15);
}

TEST_F(Screens, Help) {
  EXPECT_EQ(runTurns({"?"}), 1);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("help")));
}

}  // namespace
}  // namespace game
