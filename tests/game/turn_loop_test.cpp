/*
 * Plays scripted command lines through the turn loop and checks the screen, the move count and how
 * often the whole map was drawn. The game start draws the map twice, so counts at command prompts
 * begin at 2; what a line adds to that shows which way it took through the loop. Refused moves,
 * door entries and the pickup add no drawing, ordinary lines add one, and help and backpack add
 * two. Screens kept at earlier prompts show what the next drawing wipes out.
 */
#include "game/game_state.h"

#include "tests/game/game_fixture.h"
#include "tests/support/test_name.h"

namespace game {
namespace {

class TurnLoop : public GameFixture {
 protected:
  // Both mark and colour must match, so an "@" drawn in another colour does not count as the
  // player.
  static bool playerAt(const console::Screen& s, int row, int col) {
    return s.at(row, col).ch == '@' && colourAt(s, row, col) == 2;
  }
};

TEST_F(TurnLoop, GameStartDrawsTheMapTwice) {
  EXPECT_EQ(runProgram({"", "Вася"_cp866, "n"}), 1);
  // Title, name, menu and the first command prompt; the assertion guards the index below.
  ASSERT_EQ(drawingsAtPrompt.size(), 4u);
  EXPECT_EQ(drawingsAtPrompt[3], 2);
  EXPECT_TRUE(playerAt(screen(), 5, 6));
  EXPECT_EQ(textAt(screen(), 23, 1, 9), "команда? "_cp866);
  EXPECT_TRUE(runHasColour(screen(), 23, 1, 9, 7));
  EXPECT_EQ(screen().cursorRow(), 23);
  // Nine characters from column 1 leave the cursor on column 10.
  EXPECT_EQ(screen().cursorCol(), 10);
  EXPECT_EQ(game.state.health, 10);
  EXPECT_EQ(game.state.moves, 0);
}

TEST_F(TurnLoop, ToldOfEveryCommandPromptAndNoOtherPrompt) {
  // The prompts: title, name, menu, three commands, the help's Enter, one
  // command more; the help's own prompt is not a command prompt.
  std::vector<std::pair<float, float>> told;
  // Holds the local list by reference, so it may be called only while this test runs.
  game.atCommandPrompt = [&told](const GameState& s) { told.emplace_back(s.playerRow, s.playerCol); };
  EXPECT_EQ(runProgram({"", "Вася"_cp866, "n", "w", "d", "?", ""}), 1);
  // One entry per command prompt, taken before the line is read: the start, after "w", after "d",
  // and after the help, which left the player in place.
  EXPECT_EQ(told, (std::vector<std::pair<float, float>>{{5, 6}, {4, 6}, {4, 7}, {4, 7}}));
}

TEST_F(TurnLoop, EveryLineCostsAMove) {
  // An empty line, a capital W and a doubled w are no commands: the map is
  // drawn again with the player in place.
  EXPECT_EQ(runTurns({"", "W", "ww"}), 1);
  EXPECT_EQ(drawingsAtPrompt, (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(game.state.moves, 3);
  EXPECT_EQ(game.state.hunger, 3);
  EXPECT_EQ(game.state.playerRow, 5);
  EXPECT_EQ(game.state.playerCol, 6);
  EXPECT_EQ(textAt(screen(), 23, 60, 16), "Сделано ходов 3 "_cp866);
}

TEST_F(TurnLoop, RefusedMoveGoesStraightBackToThePrompt) {
  EXPECT_EQ(runTurns({"s", "w"}), 1);
  // The wall below the start cell refuses "s" and the count stays 2; "w" is free and draws.
  EXPECT_EQ(drawingsAtPrompt, (std::vector<int>{2, 2, 3}));
  // The status row still shows the count of the last drawing.
  EXPECT_EQ(textAt(promptScreen(1), 23, 60, 16), "Сделано ходов 0 "_cp866);
  // The refused move was counted as well, so the count goes from 0 to 2 at the next drawing.
  EXPECT_EQ(textAt(screen(), 23, 60, 16), "Сделано ходов 2 "_cp866);
  EXPECT_TRUE(playerAt(screen(), 4, 6));
}

TEST_F(TurnLoop, DoorEntryLeavesTwoPlayers) {
  EXPECT_EQ(runTurnsFrom(4, 7, {"d", "d"}), 1);
  // Stepping into the door adds no drawing: the new "@" is put beside the old one, which nothing
  // has erased yet.
  EXPECT_EQ(drawingsAtPrompt, (std::vector<int>{2, 2, 3}));
  EXPECT_TRUE(playerAt(promptScreen(1), 4, 7));
  EXPECT_TRUE(playerAt(promptScreen(1), 4, 8));
  // The next drawing shows the door mark again.
  EXPECT_EQ(screen().at(4, 8).ch, '\\');
  EXPECT_EQ(colourAt(screen(), 4, 7), 0);
  EXPECT_TRUE(playerAt(screen(), 4, 9));
}

TEST_F(TurnLoop, PickupLeavesTwoPlayersAndItsMessage) {
  EXPECT_EQ(runTurnsFrom(18, 69, {"d", ""}), 1);
  // As at the door, the pickup goes back to the prompt without a drawing; the empty line then
  // makes the third.
  EXPECT_EQ(drawingsAtPrompt, (std::vector<int>{2, 2, 3}));
  const console::Screen& pickup = promptScreen(1);
  EXPECT_TRUE(playerAt(pickup, 18, 69));
  EXPECT_TRUE(playerAt(pickup, 18, 70));
  EXPECT_EQ(textAt(pickup, 1, 1, 24), "Взял тарелку манной каши"_cp866);
  EXPECT_TRUE(runHasColour(pickup, 1, 1, 24, 14));
  // The next line blanks row 1; the plate's cell is field again.
  EXPECT_TRUE(runHasColour(screen(), 1, 1, 80, 0));
  EXPECT_TRUE(playerAt(screen(), 18, 70));
  EXPECT_EQ(screen().at(18, 69).ch, '*');
  EXPECT_EQ(colourAt(screen(), 18, 69), 6);
  EXPECT_EQ(game.state.porridgeInPack, 1);
}

TEST_F(TurnLoop, HelpAndBackpackDrawTheMapTwice) {
  EXPECT_EQ(runTurns({"?", "", "i", ""}), 1);
  // Prompts: command, help's Enter, command, backpack's Enter, command.
  EXPECT_EQ(drawingsAtPrompt, (std::vector<int>{2, 2, 4, 4, 6}));
  EXPECT_EQ(game.state.moves, 2);
}

struct ExitCase {
  const char* answer;
  int status;
  // Whole map drawings at the end: a "y" stops at the 2 of the game start, while other answers go
  // on and draw once more.
  int drawingsAfter;
};

class ExitQuestion : public TurnLoop, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitQuestion, OnlyASmallYStops) {
  const ExitCase& c = GetParam();
  EXPECT_EQ(runTurns({"e", c.answer}), c.status) << c.answer;
  EXPECT_EQ(mapDrawings(), c.drawingsAfter) << c.answer;
  EXPECT_EQ(game.state.exitAnswer, c.answer);
  // Asked over the status row, in light cyan.
  const console::Screen& asked = promptScreen(1);
  EXPECT_EQ(textAt(asked, 23, 1, 16), "ты уверен(y/n)? "_cp866) << c.answer;
  EXPECT_TRUE(runHasColour(asked, 23, 1, 16, 11)) << c.answer;
  // The "e" is already counted as a move, but the row is from the drawing before it.
  EXPECT_EQ(textAt(asked, 23, 60, 16), "Сделано ходов 0 "_cp866) << c.answer;
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestion,
                         ::testing::Values(ExitCase{"y", 0, 2}, ExitCase{"Y", 1, 3}, ExitCase{"", 1, 3},
                                           ExitCase{"yes", 1, 3}, ExitCase{"n", 1, 3}),
                         [](const ::testing::TestParamInfo<ExitCase>& param) {
                           return testing_support::testName(param.param.answer);
                         });

TEST_F(TurnLoop, ExitAnswerStaysUntilTheNextQuestion) {
  EXPECT_EQ(runTurns({"e", "n", "w", "e", "y"}), 0);
  // The two "e" and the "w" count, the answers do not. The kept "n" neither stops the game nor
  // disturbs the "w" between the questions.
  EXPECT_EQ(game.state.moves, 3);
  EXPECT_TRUE(playerAt(screen(), 4, 6));
}

TEST_F(TurnLoop, PlayerBelowTheMapScrollsTheScreen) {
  // The "s" takes the player to row 24, below the status row, and the "w" back to 23.
  EXPECT_EQ(runTurnsFrom(23, 30, {"s", "w"}), 1);
  const console::Screen& low = promptScreen(1);
  // The line end after "@" on row 24 moved rows 2 to 24 up by one.
  EXPECT_EQ(console::wholeRowUtf8(low, 1), console::wholeRowUtf8(promptScreen(0), 2));
  // The player stands on row 24, but the scroll has carried the mark up to 23.
  EXPECT_TRUE(playerAt(low, 23, 30));
  // The status row was drawn on 23 before the scroll; the prompt was written on the freed row 23
  // after it.
  EXPECT_EQ(textAt(low, 22, 60, 16), "Сделано ходов 1 "_cp866);
  EXPECT_EQ(textAt(low, 23, 1, 9), "команда? "_cp866);
  // The next drawing puts the map back.
  EXPECT_EQ(console::wholeRowUtf8(screen(), 2), console::wholeRowUtf8(promptScreen(0), 2));
  EXPECT_TRUE(playerAt(screen(), 23, 30));
}

TEST_F(TurnLoop, UpFromRowTwoStaysButIsAMadeMove) {
  EXPECT_EQ(runTurnsFrom(2, 20, {"w"}), 1);
  // Unlike a move refused by a wall, this one draws the map again though the position is the same.
  EXPECT_EQ(drawingsAtPrompt, (std::vector<int>{2, 3}));
  EXPECT_TRUE(playerAt(screen(), 2, 20));
  EXPECT_EQ(textAt(screen(), 23, 60, 16), "Сделано ходов 1 "_cp866);
}

TEST_F(TurnLoop, StepOntoTheGovernorStartsTheDuel) {
  EXPECT_EQ(runTurnsFrom(4, 56, {"a"}), 1);
  // The second prompt belongs to the duel, which opened without another map drawing.
  EXPECT_EQ(drawingsAtPrompt, (std::vector<int>{2, 2}));
  EXPECT_EQ(textAt(screen(), 1, 30, 10), "Голова - g"_cp866);
  EXPECT_EQ(screen().cursorRow(), 7);
  EXPECT_EQ(screen().cursorCol(), 27);
}

TEST_F(TurnLoop, EdgesOfTheScreenHoldThePlayer) {
  EXPECT_EQ(runTurnsFrom(25, 80, {"s", "d", "w", "w"}), 1);
  // Row 25 and column 80 are the last, so "s" and "d" change nothing and the two "w" lead from 25
  // to 23.
  EXPECT_EQ(game.state.playerRow, 23);
  EXPECT_EQ(game.state.playerCol, 80);
  EXPECT_TRUE(playerAt(screen(), 23, 80));
}

}  // namespace
}  // namespace game
