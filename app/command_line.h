#pragma once
// The program's options: what a run is asked to do, read from its arguments.

#include <span>
#include <string>
#include <string_view>

namespace app {

struct CommandLine {
  enum class Action { Play, Watch, Help, Version, Refuse };

  Action action = Action::Play;
  bool mute = false;
  // --record FILE: the game kept as an asciicast recording in a new FILE.
  std::string recordPath;
  // --syslog: a line to the system log at the game's start and end.
  bool syslog = false;
  // For Watch (--watch DIR): the folder of the recordings to watch.
  std::string watchFolder;
  // For Refuse: the one line for stderr, ending with a newline.
  std::string error;
};

// Reads the arguments after the program's name. Every argument is read
// before anything is decided: a bad one refuses the run even next to --help.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

std::string usageText();
std::string versionText();

}  // namespace app
