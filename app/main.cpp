// The program entry: builds the real console and runs the game.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/local_clock.h"
#include "app/stderr_capture.h"
#include "console/line_input.h"
#include "console/program_stop.h"
#include "console/screen.h"
#include "console/sound/tone_generator_factory.h"
#include "console/terminal.h"
#include "console/terminal/terminal_factory.h"
#include "console/tune_player.h"
#include "game/game_state.h"

int main() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("lesogoryevka: запустите игру в терминале (стандартный ввод и вывод не терминал)\n", stderr);
    return 1;
  }

  std::string error;
  std::unique_ptr<console::Terminal> terminal;
  std::unique_ptr<console::ToneGenerator> generator;
  int status = 0;
  {
    app::StderrCapture capture;
    terminal = console::terminal::openTerminal(error);
    if (!terminal) {
      capture.release();
      std::fprintf(stderr, "lesogoryevka: %s\n", error.c_str());
      return 1;
    }
    // Returns at once: the title does not wait for the sound device.
    generator = console::sound::openToneGenerator(console::sound::SoundChoice::Automatic);

    console::Screen screen;
    console::PresentingKeySource keys(screen, *terminal);
    console::LineInput input(screen, keys);
    console::TunePlayer tunes(*generator, [&] { terminal->present(screen); });
    app::LocalClock clock;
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
    generator.reset();
    terminal.reset();
    capture.release();
  }
  if (!error.empty()) std::fprintf(stderr, "lesogoryevka: %s\n", error.c_str());
  return status;
}
