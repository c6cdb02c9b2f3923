#pragma once
// game/ is the game itself: its state, the screens, the village, moves,
// hunger, the duel. It talks only to the console's operations (Io).
//
// The one record of all game values, the console the game talks to, and the
// turn loop that runs the program from the title screen to its stop.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "console/clock.h"
#include "console/line_input.h"
#include "console/screen.h"
#include "console/tune_player.h"
#include "game/random_numbers.h"

namespace game {

using console::Text;

// The wall positions of one house; every map drawing writes them, the moves
// read them.
struct House {
  float topRow = 0;
  float bottomRow = 0;
  float topFirstCol = 0;
  float topLastCol = 0;
  float bottomFirstCol = 0;
  float bottomLastCol = 0;
  float rightCol = 0;
  float leftCol = 0;
  float rightFirstRow = 0;
  float rightLastRow = 0;
  float leftFirstRow = 0;
  float leftLastRow = 0;
  friend bool operator==(const House&, const House&) = default;
};

// Numbers hold whole values; texts are code-page bytes.
struct GameState {
  // The turn loop and the screens.
  float health = 0;
  float porridgeTaken = 0;
  Text playerName;
  Text menuChoice;
  float playerRow = 0;
  float playerCol = 0;
  Text exitAnswer;
  Text command;
  float moves = 0;
  float hunger = 0;
  float porridgeInPack = 0;
  // The village map.
  std::array<House, 3> houses{};
  // The backpack.
  Text eatAnswer;
  // The duel and its endings.
  float enemyHealth = 0;
  Text attackChoice;
  Text defenceChoice;
  std::int16_t enemyAttackRoll = 0;
  std::int16_t enemyDefenceRoll = 0;
  Text enemyAttack;
  Text enemyDefence;
  Text attackOutcome;
  Text defenceOutcome;
  Text tune;
  std::int16_t octave = 0;
};

// What a handler or a map drawing tells its caller: go on, or abandon the
// turn and go straight back to the prompt.
enum class StepResult { Continue, Reprompt };

// The console operations the game is written against; nothing else.
struct Io {
  console::Screen& screen;
  console::LineInput& input;
  console::TunePlayer& tunes;
  console::Clock& clock;
};

// A pause until Enter: reads a number and throws it away, so Enter goes on,
// a number before it too, and letters are refused and asked again.
void waitForEnter(Io& io, std::string_view prompt);

// One run of the game: its state, its console and its random numbers.
struct Game {
  explicit Game(Io& operations) : io(operations) {}

  Io& io;
  GameState state;
  RandomNumbers random;
  // Told of the state each time the "команда" prompt is about to read a
  // line, the village on the screen (the page speaks where the player is).
  std::function<void(const GameState&)> atCommandPrompt;
};

// The values the program gives itself before the title screen: health 10,
// the plate on the map.
void setStartValues(GameState& state);

// The whole program: title, name, menu, game. Every stop is endProgram.
[[noreturn]] void runGame(Io& io);
// The same on a game made by the caller.
[[noreturn]] void runGame(Game& game);

// The game start: clear, a first drawing, the start position.
void startGame(Game& game);
// From the loop head on, turn after turn, until a stop.
[[noreturn]] void runTurnLoop(Game& game);
// Draws the player, reads one command line, counts it, dispatches it.
StepResult promptStep(Game& game);
// A command of the turn prompt: the line that names it and what it does.
struct Command {
  std::string_view text;
  StepResult (*handler)(Game&);
};
// Every command of the turn prompt, in the order they are tested: the one
// table the prompt runs, which the help screen, the page's pad, the manual
// and the README are checked against.
std::span<const Command> turnCommands();
// Runs the handler of the current command.
StepResult dispatchCommand(Game& game);
// The exit question of the command "e"; the loop head tests its answer.
StepResult confirmExit(Game& game);

}  // namespace game
