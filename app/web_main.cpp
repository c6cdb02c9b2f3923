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
// The text is decoded here from the heap, with nothing of the runtime's own:
// newer runtimes leave out the helpers a program does not ask for by name.
EM_JS(void, leso_game_ended, (int status, const char* error, int size), {
  Module.page.ended(status, new TextDecoder().decode(HEAPU8.slice(error, error + size)));
});
// A wait unwinds out of main; without a hold, newer runtimes take that for
// main's return, end the runtime and make every later wake-up a no-op. (The
// keepalive functions come with Asyncify's runtime, which needs them too.)
EM_JS(void, leso_run_hold, (), { runtimeKeepalivePush(); });
EM_JS(void, leso_run_release, (), { runtimeKeepalivePop(); });
// The player's whereabouts in words (UTF-8), for the page's screen-reader mode.
EM_JS(void, leso_whereabouts, (const char* words, int size, int row, int col), {
  Module.page.whereabouts(new TextDecoder().decode(HEAPU8.slice(words, words + size)), row, col);
});
// clang-format on

int main() {
  leso_run_hold();
  std::string error;
  std::unique_ptr<console::Terminal> terminal = terminal::openTerminal(error);
  std::unique_ptr<console::ToneGenerator> generator = sound::openToneGenerator();
  app::BrowserClock clock;
  app::PlayHooks hooks;
  hooks.atCommandPrompt = [](const std::string& words, int row, int col) {
    leso_whereabouts(words.data(), static_cast<int>(words.size()), row, col);
  };
  const int status = app::playGame(*terminal, *generator, clock, error, hooks);
  generator.reset();
  terminal.reset();
  leso_run_release();
  leso_game_ended(status, error.data(), static_cast<int>(error.size()));
  return status;
}
