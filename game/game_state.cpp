#include "game/game_state.h"

#include "console/cp866.h"
#include "console/program_stop.h"
#include "game/blanking.h"
#include "game/hunger_backpack.h"
#include "game/movement.h"
#include "game/screens.h"
#include "game/village_map.h"
#include "game/whole_number.h"

namespace game {

using namespace console::literals;

void waitForEnter(Io& io, std::string_view prompt) { io.input.readNumber(prompt); }

void runGame(Io& io) {
  Game game(io);
  runGame(game);
}

void setStartValues(GameState& state) {
  // The duel takes 2 per hit and tests for exactly 0, so this must be a positive even number: 10
  // reaches 0 after five hits.
  state.health = 10;
  state.porridgeTaken = 0;
}

void runGame(Game& game) {
  setStartValues(game.state);
  showTitleScreen(game);
  askPlayerName(game);
  runMenu(game);
  startGame(game);
  runTurnLoop(game);
}

void startGame(Game& game) {
  auto& screen = game.io.screen;
  // This first drawing also fills the house records, which the moves need.
  screen.clear();
  // The position is still 0, 0: no event of the drawing can fire.
  drawMap(game);
  game.state.playerRow = static_cast<float>(kVillage.start.row);
  game.state.playerCol = static_cast<float>(kVillage.start.col);
  blankRun(screen, 1, 30, 51, "*");  // row 1 from column 30
}

void runTurnLoop(Game& game) {
  for (;;) {
    if (game.state.exitAnswer == "y") console::endProgram(0);
    // Reprompt here is the porridge pickup; either way the prompt follows.
    drawMap(game);
    while (promptStep(game) == StepResult::Reprompt) {
    }
  }
}

StepResult promptStep(Game& game) {
  auto& screen = game.io.screen;
  auto& state = game.state;
  screen.setColor(2);
  screen.locate(toInt16(state.playerRow), toInt16(state.playerCol));
  screen.print("@");
  screen.setColor(7);
  screen.locate(23, 1);
  if (game.atCommandPrompt) game.atCommandPrompt(state);
  state.command = game.io.input.readString("команда"_cp866);
  state.moves = state.moves + 1;
  state.hunger = state.hunger + 1;
  blankRun(screen, 1, 1, 80, "*");  // the message row, with the last turn's message
  return dispatchCommand(game);
}

namespace {
// Tested in this order; the texts differ, so at most one handler runs.
constexpr Command kCommands[] = {
    {"w", moveUp},   {"d", moveRight},   {"s", moveDown},     {"a", moveLeft},
    {"?", showHelp}, {"e", confirmExit}, {"i", showBackpack},
};
}  // namespace

std::span<const Command> turnCommands() { return kCommands; }

StepResult dispatchCommand(Game& game) {
  for (const Command& command : kCommands) {
    if (game.state.command == command.text && command.handler(game) == StepResult::Reprompt) {
      return StepResult::Reprompt;
    }
  }
  game.io.screen.setColor(7);
  return StepResult::Continue;
}

StepResult confirmExit(Game& game) {
  auto& screen = game.io.screen;
  screen.setColor(11);
  screen.locate(23, 1);
  game.state.exitAnswer = game.io.input.readString("ты уверен(y/n)"_cp866);
  // Continue leads back to the loop head, where the answer is tested; Reprompt would skip that
  // test.
  return StepResult::Continue;
}

}  // namespace game
