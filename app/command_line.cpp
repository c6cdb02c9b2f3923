/*
 * Turns the argument list into one CommandLine that says what to do. A single loop sets fields and
 * flags, and returns a refusal at the first argument it cannot use. Only after the loop are
 * combinations checked and the action chosen, so the order of the options does not affect the
 * choice between help, version, watching and playing.
 */
#include "app/command_line.h"

#include "console/outside_text.h"
#include "game/version.h"

namespace app {
namespace {

// Starts from a fresh CommandLine, so nothing set by earlier arguments leaks into a refusal. The
// argument goes through shownOutsideText() because it is outside text about to be shown on the
// terminal.
CommandLine refuse(std::string_view what, std::string_view argument) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.error = std::string(game::kProgramName) + ": " + std::string(what) + " '" + console::shownOutsideText(argument) +
               "' (see --help)\n";
  return line;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  CommandLine line;
  bool watch = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The size test comes first, so argument[0] is not read from an empty argument. A lone "-" is
    // refused here too, as is anything after "--", since the program takes no positional
    // arguments.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      return refuse("unexpected argument", argument);
    }
    // An option with a value: "--record FILE" or "--record=FILE".
    auto valueOf = [&](std::string_view name, std::string& value) {
      if (argument == name) {
        // A false return leaves the index alone, and the bare option then reaches the "a value is
        // needed after" refusal below.
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return false;
        // Steps the loop's own index, so that the value is not read again as an option. It is
        // taken whatever it looks like: "--record --mute" names a file "--mute".
        value = std::string(arguments[++i]);
        return true;
      }
      // At least one character must follow the '='; "--record=" matches nothing and ends as an
      // unknown option.
      if (argument.starts_with(name) && argument.size() > name.size() + 1 && argument[name.size()] == '=') {
        value = std::string(argument.substr(name.size() + 1));
        return true;
      }
      return false;
    };
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "--mute") {
      line.mute = true;
    } else if (argument == "--syslog") {
      line.syslog = true;
    } else if (valueOf("--record", line.recordPath)) {
    } else if (valueOf("--watch", line.watchFolder)) {
      watch = true;
    } else if (argument == "--record" || argument == "--watch") {
      return refuse("a value is needed after", argument);
    } else {
      return refuse("unknown option", argument);
    }
  }
  // Checked before help and version, so this mix is refused even next to --help.
  if (watch && (!line.recordPath.empty() || line.syslog)) {
    return refuse("--record and --syslog are for a game, not for", "--watch");
  }
  // Help wins over version, and version over watching; with none of them the action keeps its
  // default, Play.
  if (help) {
    line.action = CommandLine::Action::Help;
  } else if (version) {
    line.action = CommandLine::Action::Version;
  } else if (watch) {
    line.action = CommandLine::Action::Watch;
  }
  return line;
}

std::string usageText() {
  const std::string name(game::kProgramName);
  return "Usage: " + name + " [--mute] [--record FILE] [--syslog]\n" + "       " + name + " --watch DIR\n" + "       " +
         name +
         " --help | --version\n"
         "A small Russian text role-playing game for an 80x25 colour terminal.\n"
         "\n"
         "  --mute           play the tunes in silence; no sound device is opened\n"
         "  --record FILE    keep the game as an asciicast v2 recording in FILE (a new file)\n"
         "  --syslog         log the game's start and end to the system log\n"
         "  --watch DIR      watch the games in progress that record into DIR\n"
         "  -h, --help       show this help and exit\n"
         "  --version        show the version and exit\n";
}

std::string versionText() { return std::string(game::kProgramName) + " " + std::string(game::kVersion) + "\n"; }

}  // namespace app
