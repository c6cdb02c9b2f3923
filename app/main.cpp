// The program entry: builds the real console and runs the game.

#include <pwd.h>
#include <signal.h>
#include <syslog.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/game_log.h"
#include "app/game_recorder.h"
#include "app/library_messages.h"
#include "app/local_clock.h"
#include "app/play_game.h"
#include "app/recording_terminal.h"
#include "app/stderr_capture.h"
#include "app/watch_games.h"
#include "console/terminal.h"
#include "game/version.h"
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

std::string accountName() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_name != nullptr ? entry->pw_name : std::to_string(getuid());
}

// The system log's lines of a hosted game, sent from the game itself.
class GameLog {
 public:
  GameLog() : account_(accountName()), address_(app::sourceAddress(std::getenv("SSH_CONNECTION"))) {
    openlog(game::kProgramName.data(), LOG_PID, LOG_USER);
  }
  ~GameLog() { closelog(); }
  void started() {
    start_ = std::chrono::steady_clock::now();
    syslog(LOG_INFO, "%s", app::startLine(account_, address_).c_str());
  }
  void ended(const game::GameState& state, int status, bool failed) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const app::Ending ending = app::endingOf(state, status, failed);
    syslog(LOG_INFO, "%s", app::endLine(account_, address_, ending, state.moves, seconds).c_str());
  }

 private:
  std::string account_;
  std::string address_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::CommandLine options = app::parseCommandLine(arguments);
  switch (options.action) {
    case app::CommandLine::Action::Refuse: std::fputs(options.error.c_str(), stderr); return 2;
    case app::CommandLine::Action::Help: return printToStdout(app::usageText());
    case app::CommandLine::Action::Version: return printToStdout(app::versionText());
    case app::CommandLine::Action::Play:
    case app::CommandLine::Action::Watch: break;
  }

  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("lesogoryevka: запустите игру в терминале (стандартный ввод и вывод не терминал)\n", stderr);
    return 1;
  }
  if (options.action == app::CommandLine::Action::Watch) return app::watchGames(options.watchFolder);

  std::string error;
  std::unique_ptr<app::GameRecorder> recorder;
  if (!options.recordPath.empty()) {
    recorder = app::GameRecorder::create(options.recordPath, accountName(), error);
    if (!recorder) {
      std::fprintf(stderr, "lesogoryevka: %s\n", error.c_str());
      return 1;
    }
  }
  std::unique_ptr<GameLog> log;
  if (options.syslog) log = std::make_unique<GameLog>();
  // A logged game that loses its connection ends by its ordinary way out,
  // the input's end, rather than by the hang-up signal, so that its end is
  // logged too; the terminal keeps an ignored hang-up ignored.
  if (log) signal(SIGHUP, SIG_IGN);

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
    std::unique_ptr<app::RecordingTerminal> recording;
    if (recorder) recording = std::make_unique<app::RecordingTerminal>(*terminal, *recorder);
    console::Terminal& shown = recording ? *recording : *terminal;

    // Returns at once: the title does not wait for the sound device.
    generator = sound::openToneGenerator(options.mute ? sound::SoundChoice::Silent : sound::SoundChoice::Automatic);

    app::PlayHooks hooks;
    hooks.started = [&](const game::GameState& state) {
      if (recording) recording->follow(state);
      if (log) log->started();
    };
    hooks.ended = [&](const game::GameState& state, int endStatus, bool failed) {
      if (log) log->ended(state, endStatus, failed);
    };
    app::LocalClock clock;
    status = app::playGame(shown, *generator, clock, error, hooks);
    generator.reset();
    recording.reset();
    terminal.reset();
    app::reportLibraryMessages(capture.release(), sound::soundPathName(), std::getenv("LESOGORYEVKA_SOUND_LOG"));
  }
  if (!error.empty()) std::fprintf(stderr, "lesogoryevka: %s\n", error.c_str());
  if (recorder && !recorder->failure().empty()) std::fprintf(stderr, "lesogoryevka: %s\n", recorder->failure().c_str());
  return status;
}
