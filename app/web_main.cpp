// The program entry of the browser page: builds the page's console, runs
// one game and tells the page when it has ended. The page starts a new run
// in a fresh instance of the module, so nothing of a run outlives it.

#include <emscripten.h>

#include <exception>
#include <memory>
#include <string>

#include "app/browser_clock.h"
#include "console/line_input.h"
#include "console/program_stop.h"
#include "console/screen.h"
#include "console/sound/tone_generator_factory.h"
#include "console/terminal.h"
#include "console/terminal/terminal_factory.h"
#include "console/tune_player.h"
#include "game/game_state.h"

// clang-format off
EM_JS(void, leso_game_ended, (int status, const char* error), {
  Module.page.ended(status, UTF8ToString(error));
});
// clang-format on

int main() {
  std::string error;
  int status = 0;
  std::unique_ptr<console::Terminal> terminal = console::terminal::openTerminal(error);
  std::unique_ptr<console::ToneGenerator> generator = console::sound::openToneGenerator();
  {
    console::Screen screen;
    console::PresentingKeySource keys(screen, *terminal);
    console::LineInput input(screen, keys);
    console::TunePlayer tunes(*generator, [&] { terminal->present(screen); });
    app::BrowserClock clock;
    game::Console gameConsole{screen, input, tunes, clock};
    try {
      game::runGame(gameConsole);
    } catch (const console::ProgramStop& stop) {
      status = stop.status;
    } catch (const std::exception& e) {
      error = e.what();
      status = 1;
    }
    terminal->restore(screen);
  }
  generator.reset();
  terminal.reset();
  leso_game_ended(status, error.c_str());
  return status;
}
