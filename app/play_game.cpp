/*
 * Ties one run together: the game draws on a local screen, and the tune player is given callbacks
 * that show that same screen on the terminal. Whether the run returns, stops by ProgramStop or
 * fails with a standard exception, control reaches one tail that restores the terminal and then
 * reports the end.
 */
#include "app/play_game.h"

#include <exception>

#include "console/line_input.h"
#include "console/program_stop.h"
#include "console/screen.h"
#include "console/tune_player.h"
#include "game/game_state.h"
#include "game/whereabouts.h"
#include "game/whole_number.h"

namespace app {

int playGame(console::Terminal& terminal, console::ToneGenerator& generator, console::Clock& clock, std::string& error,
             const PlayHooks& hooks) {
  console::Screen screen;
  console::PresentingKeySource keys(screen, terminal);
  console::LineInput input(screen, keys);
  console::TunePlayer tunes(generator, [&] { terminal.present(screen); }, [&] { terminal.keepUp(screen); });
  game::Io gameIo{screen, input, tunes, clock};
  game::Game game(gameIo);
  if (hooks.atCommandPrompt) {
    game.atCommandPrompt = [&hooks](const game::GameState& state) {
      hooks.atCommandPrompt(game::whereabouts(state), game::toInt16(state.playerRow), game::toInt16(state.playerCol));
    };
  }
  if (hooks.started) hooks.started(game.state);
  // Stays 0 when runGame simply returns.
  int status = 0;
  bool failed = false;
  try {
    game::runGame(game);
  } catch (const console::ProgramStop& stop) {
    status = stop.status;
  } catch (const std::exception& e) {
    error = e.what();
    status = 1;
    failed = true;
  }
  // Restored before the hook runs, so the hook already has the terminal back.
  terminal.restore(screen);
  if (hooks.ended) hooks.ended(game.state, status, failed);
  return status;
}

}  // namespace app
