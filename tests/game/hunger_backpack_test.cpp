/*
 * Runs the turn loop from chosen hunger and porridge values and checks what the player sees and
 * what the state holds afterwards. The values are set after the game start and before the first
 * command line, and a command line then adds one to hunger before its drawing. The hunger tests
 * follow the warnings on the status row up to starvation above 150. The backpack tests go through
 * the question, the answer and the closing Enter, where eating brings hunger back to zero in time.
 */
#include "game/hunger_backpack.h"

#include "tests/game/game_fixture.h"
#include "tests/support/test_name.h"

namespace game {
namespace {

class Hunger : public GameFixture {
 protected:
  // The turn loop with this hunger before the first command line.
  int runHungry(float hunger, std::initializer_list<std::string_view> lines) {
    return runTurnsWith([hunger](GameState& s) { s.hunger = hunger; }, lines);
  }
};

struct ThresholdCase {
  // Hunger as the drawing sees it; the run starts one lower, so 101 is set as 100 and the empty
  // line makes it 101.
  float hungerAfterLine;
  const char* message;  // UTF-8; empty for none
  int colour;
};

class HungerThresholds : public Hunger, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(HungerThresholds, StatusRowWarning) {
  const ThresholdCase& c = GetParam();
  // Status 1 means the player lived and the lines ran out at the next command prompt; starving
  // would give 0.
  EXPECT_EQ(runHungry(c.hungerAfterLine - 1, {""}), 1) << "hunger " << c.hungerAfterLine;
  const std::string shown = textAt(screen(), 23, 30, 14);
  if (std::string_view(c.message).empty()) {
    // Only the foreground is looked at, so text in black on these cells would pass too.
    EXPECT_TRUE(runHasColour(screen(), 23, 30, 14, 0)) << "hunger " << c.hungerAfterLine << ": " << shown;
  } else {
    // The suffix works on literals only, so the UTF-8 message from the table picks one of two. A
    // new message in the table needs its own branch here, or it is compared with the longer text.
    const console::Text message = std::string_view(c.message) == "Голоден" ? console::Text("Голоден"_cp866)
                                                                           : console::Text("Сильно голоден"_cp866);
    // The short warning fills 7 of the 14 cells; the rest are left unchecked.
    EXPECT_EQ(shown.substr(0, message.size()), message) << "hunger " << c.hungerAfterLine;
    EXPECT_TRUE(runHasColour(screen(), 23, 30, static_cast<int>(message.size()), c.colour))
        << "hunger " << c.hungerAfterLine;
    // The yellow text is covered completely by the red one.
    if (message.size() == 14) {
      EXPECT_EQ(shown, message);
    }
  }
}

// The values sit on both sides of each limit: 100 and 101 for yellow, 130 and 131 for red, and 150
// as the last hunger survived.
INSTANTIATE_TEST_SUITE_P(Levels, HungerThresholds,
                         ::testing::Values(ThresholdCase{100, "", 0}, ThresholdCase{101, "Голоден", 14},
                                           ThresholdCase{130, "Голоден", 14}, ThresholdCase{131, "Сильно голоден", 4},
                                           ThresholdCase{150, "Сильно голоден", 4}),
                         [](const ::testing::TestParamInfo<ThresholdCase>& param) {
                           // The cast drops the decimal point that std::to_string gives a float,
                           // which Google Test does not accept in a test name.
                           return "hunger_" + std::to_string(static_cast<int>(param.param.hungerAfterLine));
                         });

TEST_F(Hunger, StarvesAbove150) {
  // The empty line makes it 151, and the drawing that follows ends the game with status 0.
  EXPECT_EQ(runHungry(150, {""}), 0);
  EXPECT_EQ(textAt(screen(), 1, 20, 17), "Ты умер от голода"_cp866);
  EXPECT_TRUE(runHasColour(screen(), 1, 20, 17, 4));
  EXPECT_EQ(textAt(screen(), 23, 30, 14), "Сильно голоден"_cp866);
  // Plate, governor and health of that drawing are not drawn.
  EXPECT_EQ(screen().at(18, 70).ch, '*');
  EXPECT_EQ(colourAt(screen(), 4, 55), 0);
  EXPECT_TRUE(runHasColour(screen(), 23, 15, 14, 0));
}

TEST_F(Hunger, PassesTheLimitUntestedWithoutADrawing) {
  // A refused move draws nothing, so hunger 151 is found only at the next drawing.
  EXPECT_EQ(runHungry(150, {"s", "s", ""}), 0);
  // One prompt per typed line: the game ended before asking for a fourth.
  ASSERT_EQ(io.promptScreens().size(), 3u);
  EXPECT_EQ(game.state.hunger, 153);
  // Hunger is already 152 at the third prompt, yet row 1 still shows no death message.
  EXPECT_TRUE(runHasColour(io.promptScreens()[2], 1, 1, 80, 0));
  EXPECT_EQ(textAt(screen(), 1, 20, 17), "Ты умер от голода"_cp866);
}

TEST_F(Hunger, EveryCommandLineCounts) {
  EXPECT_EQ(runTurns({"", "s", "?", "", "e", "n", "i", ""}), 1);
  // Five command lines; the exit answer and the Enter pauses cost nothing.
  EXPECT_EQ(game.state.hunger, 5);
  EXPECT_EQ(game.state.moves, 5);
}

class Backpack : public GameFixture {
 protected:
  // Sets the state directly, so a test need not walk to the plate; hunger is the value before the
  // first line is counted.
  int runWithPlate(float taken, float inPack, float hunger, std::initializer_list<std::string_view> lines) {
    return runTurnsWith(
        [=](GameState& s) {
          s.porridgeTaken = taken;
          s.porridgeInPack = inPack;
          s.hunger = hunger;
        },
        lines);
  }
};

TEST_F(Backpack, EmptyBeforeThePickup) {
  // The lines run out at the backpack's own prompt, so the final screen is the backpack and not
  // the map.
  EXPECT_EQ(runWithPlate(0, 0, 0, {"i"}), 1);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("backpack_empty")));
}

TEST_F(Backpack, EmptyAfterTheMeal) {
  EXPECT_EQ(runWithPlate(1, 0, 20, {"i", ""}), 1);
  EXPECT_TRUE(console::matchesGolden(promptScreen(1), golden("backpack_empty")));
  // Opening the backpack costs one, 20 to 21; the Enter that closes it costs nothing.
  EXPECT_EQ(game.state.hunger, 21);
  EXPECT_EQ(screen().at(18, 70).ch, '*');
  EXPECT_EQ(colourAt(screen(), 18, 70), 6);
}

TEST_F(Backpack, HoldsThePlate) {
  EXPECT_EQ(runWithPlate(1, 1, 20, {"i"}), 1);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("backpack_full")));
}

TEST_F(Backpack, ClosingPromptOverTheAnsweredQuestion) {
  EXPECT_EQ(runWithPlate(1, 1, 20, {"i", "n"}), 1);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("backpack_full_answered")));
}

struct EatCase {
  const char* answer;
  bool eats;
};

class EatingQuestion : public Backpack, public ::testing::WithParamInterface<EatCase> {};

TEST_P(EatingQuestion, OnlyASmallYEats) {
  const EatCase& c = GetParam();
  // Starting at 40, the first "i" makes 41. Eating sets 0 and the second "i" makes 1; refusing
  // leaves 41 and the second "i" makes 42.
  EXPECT_EQ(runWithPlate(1, 1, 40, {"i", c.answer, "", "i"}), 1) << c.answer;
  EXPECT_EQ(game.state.eatAnswer, c.answer);
  EXPECT_EQ(game.state.hunger, c.eats ? 1 : 42) << c.answer;
  EXPECT_EQ(game.state.porridgeInPack, c.eats ? 0 : 1) << c.answer;
  // The next showing asks again, or shows the empty backpack.
  const std::string line5 = textAt(screen(), 5, 20, 11);
  EXPECT_EQ(line5 == console::Text("Рюкзак пуст"_cp866), c.eats) << c.answer;
  EXPECT_EQ(screen().cursorRow(), 23);
  // The column tells which prompt is waiting: the closing one of the empty backpack or the eating
  // question again.
  EXPECT_EQ(screen().cursorCol(), c.eats ? 25 : 28) << c.answer;
}

INSTANTIATE_TEST_SUITE_P(Answers, EatingQuestion,
                         ::testing::Values(EatCase{"y", true}, EatCase{"n", false}, EatCase{"", false},
                                           EatCase{"Y", false}, EatCase{"yes", false}),
                         [](const ::testing::TestParamInfo<EatCase>& param) {
                           return testing_support::testName(param.param.answer);
                         });

TEST_F(Backpack, EatingAt150SavesThePlayer) {
  // Hunger reaches 151 with the "i", but the meal clears it before the map is drawn; the last
  // empty line then makes it 1.
  EXPECT_EQ(runWithPlate(1, 1, 150, {"i", "y", "", ""}), 1);
  EXPECT_EQ(game.state.hunger, 1);
  EXPECT_EQ(game.state.porridgeInPack, 0);
  EXPECT_TRUE(runHasColour(screen(), 23, 30, 14, 0));
}

TEST_F(Backpack, RefusingAt150StarvesInTheBackpacksDrawing) {
  // The same 151 is still there when the closing Enter brings the map back, so that drawing ends
  // the game.
  EXPECT_EQ(runWithPlate(1, 1, 150, {"i", "n", ""}), 0);
  EXPECT_EQ(io.promptScreens().size(), 3u);
  EXPECT_EQ(textAt(screen(), 1, 20, 17), "Ты умер от голода"_cp866);
  EXPECT_EQ(game.state.porridgeInPack, 1);
}

}  // namespace
}  // namespace game
