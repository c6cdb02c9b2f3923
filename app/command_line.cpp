#include "app/command_line.h"

#include "console/outside_text.h"
#include "game/version.h"

namespace app {
namespace {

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
  bool mute = false;
  bool optionsEnded = false;
  for (const std::string_view argument : arguments) {
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      return refuse("unexpected argument", argument);
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "--mute") {
      mute = true;
    } else {
      return refuse("unknown option", argument);
    }
  }
  CommandLine line;
  line.mute = mute;
  if (help) {
    line.action = CommandLine::Action::Help;
  } else if (version) {
    line.action = CommandLine::Action::Version;
  }
  return line;
}

std::string usageText() {
  const std::string name(game::kProgramName);
  return "Usage: " + name + " [--mute]\n" + "       " + name +
         " --help | --version\n"
         "A small Russian text role-playing game for an 80x25 colour terminal.\n"
         "\n"
         "  --mute      play the tunes in silence; no sound device is opened\n"
         "  -h, --help  show this help and exit\n"
         "  --version   show the version and exit\n";
}

std::string versionText() { return std::string(game::kProgramName) + " " + std::string(game::kVersion) + "\n"; }

}  // namespace app
