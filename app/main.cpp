// The program entry: builds the real console and runs the game.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/library_messages.h"
#include "app/local_clock.h"
#include "app/play_game.h"
#include "app/stderr_capture.h"
#include "console/terminal.h"
#include "sound/tone_generator_factory.h"
#include "terminal/terminal_factory.h"

namespace {

// Help and version go to stdout, which may be a pipe or a file: a write that
// fails (a full disk) is a failed run, not a silent success.
int printToStdout(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("lesogoryevka: cannot write to standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::CommandLine options = app::parseCommandLine(arguments);
  switch (options.action) {
    case app::CommandLine::Action::Refuse: std::fputs(options.error.c_str(), stderr); return 2;
    case app::CommandLine::Action::Help: return printToStdout(app::usageText());
    case app::CommandLine::Action::Version: return printToStdout(app::versionText());
    case app::CommandLine::Action::Play: break;
  }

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
    terminal = terminal::openTerminal(error);
    if (!terminal) {
      app::reportLibraryMessages(capture.release(), "", std::getenv("LESOGORYEVKA_SOUND_LOG"));
      std::fprintf(stderr, "lesogoryevka: %s\n", error.c_str());
      return 1;
    }
    // Returns at once: the title does not wait for the sound device.
    generator = sound::openToneGenerator(options.mute ? sound::SoundChoice::Silent : sound::SoundChoice::Automatic);

    app::LocalClock clock;
    status = app::playGame(*terminal, *generator, clock, error);
    generator.reset();
    terminal.reset();
    app::reportLibraryMessages(capture.release(), sound::soundPathName(), std::getenv("LESOGORYEVKA_SOUND_LOG"));
  }
  if (!error.empty()) std::fprintf(stderr, "lesogoryevka: %s\n", error.c_str());
  return status;
}
