// The program entry of the browser page: builds the page's console, runs
// one game and tells the page when it has ended. The page starts a new run
// in a fresh instance of the module, so nothing of a run outlives it.

#include <emscripten.h>

#include <memory>
#include <string>

#include "app/browser_clock.h"
#include "app/play_game.h"
#include "console/terminal.h"
#include "sound/tone_generator_factory.h"
#include "terminal/terminal_factory.h"

// clang-format off
EM_JS(void, leso_game_ended, (int status, const char* error), {
  Module.page.ended(status, UTF8ToString(error));
});
// The player's whereabouts in words, for the page's screen-reader mode.
EM_JS(void, leso_whereabouts, (const char* words, int row, int col), {
  Module.page.whereabouts(UTF8ToString(words), row, col);
});
// clang-format on

int main() {
  std::string error;
  std::unique_ptr<console::Terminal> terminal = terminal::openTerminal(error);
  std::unique_ptr<console::ToneGenerator> generator = sound::openToneGenerator();
  app::BrowserClock clock;
  const int status = app::playGame(*terminal, *generator, clock, error, [](const std::string& words, int row, int col) {
    leso_whereabouts(words.c_str(), row, col);
  });
  generator.reset();
  terminal.reset();
  leso_game_ended(status, error.c_str());
  return status;
}
