/*
 * Shows the full-screen texts around the game and waits for the player's answer on them. Title,
 * name box and menu come in that order before play; the story is reached from the menu and returns
 * to it, while help is a turn command that ends in a map drawing. Boxes and prints use whatever
 * colour was set last, so the screens hand colour 7 on to what follows.
 */
#include "game/screens.h"

#include "console/cp866.h"
#include "console/program_stop.h"
#include "game/placed_text.h"
#include "game/village_map.h"

namespace game {

using namespace console::literals;
using console::Screen;

namespace {

// The frame line of the name box and the menu box.
constexpr std::string_view kFrameLine = "-------------------------";

// Sets no colour and clears nothing; both are the caller's part. The side bars fill the rows
// strictly between the frame lines: for 5 and 12, rows 6 to 11. The right bars' column 50 has to
// match the end of the frame line that starts at 26.
void drawBox(Screen& screen, std::int16_t topRow, std::int16_t bottomRow) {
  screen.locate(topRow, 26);
  screen.print(kFrameLine);
  for (std::int16_t r = static_cast<std::int16_t>(topRow + 1); r < bottomRow; ++r) {
    screen.locate(r, 26);
    screen.print("|");
    screen.locate(r, 50);
    screen.print("|");
  }
  screen.locate(bottomRow, 26);
  screen.print(kFrameLine);
}

constexpr std::string_view kCreditLine = "Со слов летописцев деревни Лесогорьевки."_cp866;

// The title's texts under its frame.
constexpr PlacedText kTitleTexts[] = {
    {5, 27, 14, "Текстовая ролевая игра"_cp866},
    {6, 23, 4, "* * * * * * * * * * * * * * *"},
    {7, 29, 11, "- -[ЛЕСОГОРЬЕВКА]- -"_cp866},
    {8, 23, 4, "* * * * * * * * * * * * * * *"},
    {9, 20, 7, kCreditLine},
    {11, 28, 14, "Рабочая версия 0.0.3"_cp866},  // the title's own text, not the build's version
    {15, 17, 12, "Для получения справки во время игры нажми ?"_cp866},
};

// The menu's options, "[h]история" drawn last between the other two.
constexpr PlacedText kMenuOptions[] = {
    {6, 32, 7, "[n]начать игру"_cp866},
    {10, 32, 7, "[e]выход"_cp866},
    {8, 32, 7, "[h]история"_cp866},
};

void drawMenu(Screen& screen) {
  screen.clear();
  drawBox(screen, 5, 12);
  drawTexts(screen, kMenuOptions);
}

}  // namespace

void showTitleScreen(Game& game) {
  auto& screen = game.io.screen;
  screen.clear();
  screen.setColor(13);
  // Steps of 2 put dashes on the odd columns 1 to 79, so the last one lines up with the right
  // side's bars in column 79.
  for (std::int16_t c = 1; c <= 80; c = static_cast<std::int16_t>(c + 2)) {
    screen.locate(1, c);
    screen.print("-");
    screen.locate(23, c);
    screen.print("-");
  }
  for (std::int16_t r = 2; r <= 22; ++r) {
    screen.locate(r, 1);
    screen.print("|");
    screen.locate(r, 79);
    screen.print("|");
  }
  drawTexts(screen, kTitleTexts);
  screen.setColor(2);
  screen.locate(17, 21);
  waitForEnter(game.io, "Для продолжения игры нажмите ENTER"_cp866);
  screen.setColor(7);
  // askPlayerName draws its box without clearing, so the title must be gone by now.
  screen.clear();
}

void askPlayerName(Game& game) {
  auto& screen = game.io.screen;
  drawBox(screen, 5, 10);
  screen.locate(6, 30);
  screen.print("Введите ваше имя"_cp866);
  screen.locate(8, 30);
  // The empty prompt leaves the input alone inside the box, two rows below its label. The name is
  // stored untested and used by the story.
  game.state.playerName = game.io.input.readString("");
}

void runMenu(Game& game) {
  auto& screen = game.io.screen;
  auto& choice = game.state.menuChoice;
  drawMenu(screen);
  // Letters must match exactly; other input just asks again on row 23 with the menu left standing.
  for (;;) {
    screen.locate(23, 1);
    choice = game.io.input.readString("");
    if (choice == "e") console::endProgram(0);
    if (choice == "h") {
      showStory(game);
      // The story has cleared the screen, so the menu is drawn anew before the next question.
      drawMenu(screen);
    } else if (choice == "n") {
      return;
    }
  }
}

void showStory(Game& game) {
  auto& screen = game.io.screen;
  screen.clear();
  screen.locate(3, 30);
  screen.setColor(14);
  screen.print("История твоей жизни"_cp866);
  screen.setColor(15);
  screen.locate(5, 1);
  // Where these texts break follows from the screen's fit and wrap rules.
  screen.print("Ты родился 19 апреля 1342 года и был назван именем "_cp866, false);
  // Neither this print nor the one before it ends the line, so the name runs on inside the
  // sentence.
  screen.print(game.state.playerName, false);
  screen.print(" в честь древнешего бога справедливости. Ты рос в семье бедного крестьянина"_cp866);
  screen.print(" и доярки. Время шло, жизнь в твоей деревне текла спокойно и размеренно,"_cp866);
  screen.print("пока однажды в день твоего 20-летия на деревню напали орки и захватили власть."_cp866);
  screen.print("Они грабили и сжигали дома, убивали людей.Под конец для контроля"_cp866);
  screen.print(" за властью над теми кто остался они оставили наместника."_cp866);
  screen.print(" И тут ты совершенно безоружный и безпомощный решаешся вступить с ним"_cp866);
  screen.print(" в схватку.Убей наместника и освободи деревню."_cp866);
  screen.locate(23, 1);
  waitForEnter(game.io, "Нажми ENTER"_cp866);
  // The menu's box takes this colour, as drawMenu sets none before drawing it.
  screen.setColor(7);
}

StepResult showHelp(Game& game) {
  auto& screen = game.io.screen;
  screen.clear();
  // No locate follows the clear: the first line starts where clear leaves the cursor, and each
  // print ends its line for the next.
  screen.setColor(14);
  screen.print("w-символ перемещается вверх"_cp866);
  screen.print("s-символ перемещается вниз"_cp866);
  screen.print("d-символ перемещается вправо"_cp866);
  screen.print("a-символ перемещается влево"_cp866);
  screen.print("i-посмотреть содержимое рюкзака"_cp866);
  screen.print("e-выход"_cp866);
  screen.setColor(7);
  screen.locate(23, 1);
  // The wait must precede the drawing, which would cover the help at once. Asking for help has
  // already counted as a command, so that drawing can also bring a hunger warning or starvation.
  waitForEnter(game.io, "Нажми ENTER"_cp866);
  return drawMap(game);
}

}  // namespace game
