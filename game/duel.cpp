#include "game/duel.h"

#include <cmath>

#include "console/cp866.h"
#include "console/format_number.h"
#include "console/program_stop.h"
#include "game/blanking.h"
#include "game/placed_text.h"

namespace game {

using namespace console::literals;
using console::Screen;

namespace {

// The letters of the three targets; the governor's draws 1, 2, 3 stand for them.
constexpr std::string_view kHead = "g";
constexpr std::string_view kTorso = "t";
constexpr std::string_view kLegs = "n";

// The legend of the targets, written once when the duel begins.
constexpr PlacedText kLegend[] = {
    {1, 30, 14, "Голова - g"_cp866},
    {2, 30, 14, "Туловище - t"_cp866},
    {3, 30, 14, "Ноги - n"_cp866},
};

bool isTarget(const console::Text& letter) { return letter == kHead || letter == kTorso || letter == kLegs; }

console::Text targetLetter(std::int16_t roll) {
  switch (roll) {
    case 1: return console::Text(kHead);
    case 2: return console::Text(kTorso);
    case 3: return console::Text(kLegs);
    default: return {};
  }
}

// 1, 2 or 3 from the next random number.
std::int16_t drawTarget(RandomNumbers& random) {
  return static_cast<std::int16_t>(std::floor(random.next() * 3.0f) + 1.0f);
}

void askTarget(Game& game, std::int16_t row, std::string_view prompt, console::Text& answer) {
  do {
    game.io.screen.locate(row, 1);
    answer = game.io.input.readString(prompt);
  } while (!isTarget(answer));
}

// A number as printNumber writes it: its text and one blank.
console::Text numberAndBlank(float value) { return console::formatNumber(value) + ' '; }

// The bout's outcomes, the governor's letters and both healths, in this
// order; each value follows its label on the same line.
void showBout(Screen& screen, const GameState& s) {
  const struct {
    std::int16_t row;
    std::int16_t col;
    std::int16_t colour;
    std::string_view label;
    console::Text value;
  } lines[] = {
      {10, 1, 4, "", s.attackOutcome},
      {11, 1, 4, "", s.defenceOutcome},
      {7, 40, 3, "Он ударил тебя по "_cp866, s.enemyAttack},
      {8, 40, 3, "Он защитил "_cp866, s.enemyDefence},
      {23, 20, 7, "Ваше здоровье"_cp866, numberAndBlank(s.health)},
      {23, 40, 7, "Здоровье врага"_cp866, numberAndBlank(s.enemyHealth)},
  };
  for (const auto& line : lines) {
    screen.setColor(line.colour);
    screen.locate(line.row, line.col);
    screen.print(line.label, false);
    screen.print(line.value);
  }
}

void playBout(Game& game) {
  auto& screen = game.io.screen;
  auto& s = game.state;

  askTarget(game, 7, "Введите по чему вы бьёте"_cp866, s.attackChoice);
  askTarget(game, 8, "Введите ,что вы защищаете"_cp866, s.defenceChoice);

  // Hides the previous outcomes: 20 columns, the longest message.
  blankRun(screen, 10, 1, 20, "w");
  blankRun(screen, 11, 1, 20, "w");

  game.random.reseed(console::secondsSinceMidnight(game.io.clock.timeOfDay()));
  s.enemyAttackRoll = drawTarget(game.random);
  s.enemyDefenceRoll = drawTarget(game.random);
  s.enemyAttack = targetLetter(s.enemyAttackRoll);
  s.enemyDefence = targetLetter(s.enemyDefenceRoll);

  if (s.attackChoice == s.enemyDefence) {
    s.attackOutcome = "Он отразил удар"_cp866;
  } else {
    s.attackOutcome = "Ты хорошо приложился"_cp866;
    s.enemyHealth = s.enemyHealth - 2;
  }
  if (s.enemyAttack == s.defenceChoice) {
    s.defenceOutcome = "Ты отразил удар"_cp866;
  } else {
    s.defenceOutcome = "Он хорошо приложился"_cp866;
    s.health = s.health - 2;
  }

  showBout(screen, s);
}

// One pass of the ending tunes' octave loop: the octave, then the tune text.
// The commands are built by appending: GCC 12 at -O3 gives a false
// -Wrestrict warning on the sum of two strings.
void playInOctave(Game& game, std::string_view octaveCommand, std::string_view refCommand) {
  auto& tunes = game.io.tunes;
  console::Text octave(octaveCommand);
  octave += console::formatNumber(game.state.octave);
  tunes.play(octave);
  console::Text tune(refCommand);
  tune += tunes.stringRef(game.state.tune);
  tunes.play(tune);
}

}  // namespace

void fightGovernor(Game& game) {
  auto& screen = game.io.screen;
  auto& s = game.state;
  s.enemyHealth = 10;
  screen.clear();
  drawTexts(screen, kLegend);
  screen.setColor(2);
  // Both healths fall from 10 in steps of 2, so an ending always comes at 0.
  while (s.enemyHealth > 0) {
    playBout(game);
    if (s.health == 0) deathEnding(game);
    if (s.enemyHealth == 0) victoryEnding(game);
    screen.setColor(2);
  }
  console::endProgram(0);
}

void deathEnding(Game& game) {
  auto& screen = game.io.screen;
  auto& s = game.state;
  auto& tunes = game.io.tunes;
  screen.setColor(4);
  screen.locate(1, 30);
  screen.print("Ты полёг смертью храбрых"_cp866);
  screen.setColor(7);
  s.tune = "ddd";
  tunes.play("l4");
  for (s.octave = 2; s.octave <= 2; ++s.octave) playInOctave(game, "o", "x");
  s.tune = "c";
  tunes.play("l2");
  for (s.octave = 2; s.octave <= 2; ++s.octave) playInOctave(game, "o", "x");
  console::endProgram(0);
}

void victoryEnding(Game& game) {
  auto& screen = game.io.screen;
  auto& s = game.state;
  screen.clear();
  screen.locate(10, 35);
  screen.setColor(12);
  screen.print("Ты выиграл!"_cp866);
  s.tune = "CDEFGAB";
  game.io.tunes.play("L16");
  for (s.octave = 0; s.octave <= 6; ++s.octave) playInOctave(game, "O", "X");
  console::endProgram(0);
}

}  // namespace game
