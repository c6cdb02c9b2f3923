/*
 * Keeps the hunger count and the single plate of porridge that can reset it. Picking up the plate
 * sets two flags: one marks it gone from the map, the other puts it in the pack, where the
 * backpack screen can spend it.
 */
#include "game/hunger_backpack.h"

#include "console/cp866.h"
#include "console/program_stop.h"
#include "game/village_map.h"

namespace game {

using namespace console::literals;

StepResult pickUpPorridge(Game& game) {
  auto& state = game.state;
  // Eating clears only porridgeInPack, so porridgeTaken stays 1 and the plate cannot be picked up
  // twice.
  if (!standsOn(state, kVillage.porridge) || state.porridgeTaken != 0) return StepResult::Continue;
  state.porridgeInPack = 1;
  state.porridgeTaken = 1;
  auto& screen = game.io.screen;
  screen.setColor(14);
  screen.locate(1, 1);
  screen.print("Взял тарелку манной каши"_cp866);
  return StepResult::Reprompt;
}

void checkHunger(Game& game) {
  auto& screen = game.io.screen;
  const float hunger = game.state.hunger;
  // The tests stand apart: above 130 the longer red text covers the yellow one.
  if (hunger > kHungry) {
    screen.setColor(14);
    screen.locate(23, 30);
    screen.print("Голоден"_cp866);
  }
  if (hunger > kVeryHungry) {
    screen.setColor(4);
    screen.locate(23, 30);
    screen.print("Сильно голоден"_cp866);
  }
  // Hunger grows by one per command, so 150 still passes and 151 stops the program.
  if (hunger > kStarved) {
    screen.setColor(4);
    screen.locate(1, 20);
    screen.print("Ты умер от голода"_cp866);
    console::endProgram(0);
  }
}

StepResult showBackpack(Game& game) {
  auto& screen = game.io.screen;
  auto& state = game.state;
  screen.clear();
  screen.setColor(3);
  screen.locate(3, 20);
  screen.print("Содержимое твоего рюкзака:"_cp866);
  if (state.porridgeInPack == 0) {
    screen.locate(5, 20);
    screen.setColor(4);
    screen.print("Рюкзак пуст"_cp866);
  } else if (state.porridgeInPack == 1) {
    screen.locate(5, 20);
    screen.setColor(4);
    screen.print("У тебя есть тарелка манной каши"_cp866);
    screen.setColor(7);
    screen.locate(23, 1);
    state.eatAnswer = game.io.input.readString("Ты хочешь её съесть(y/n)?"_cp866);
    // Any answer but a lower-case "y" keeps the plate for later.
    if (state.eatAnswer == "y") {
      state.hunger = 0;
      state.porridgeInPack = 0;
    }
  }
  screen.setColor(7);
  screen.locate(23, 1);
  waitForEnter(game.io, "Для выхода нажми ENTER"_cp866);
  // The screen was cleared above, so the village must be drawn again.
  return drawMap(game);
}

}  // namespace game
