/*
 * Describes one fixed terminal and has it interpreted like a real terminfo entry. The sequences
 * listed here are those that the recording's screen must be able to read back, so a change to them
 * has to be matched there.
 */
#include "app/recording_terminal_caps.h"

#include <stdexcept>
#include <utility>

namespace app {

terminal::TerminfoEntry recordingTerminfoEntry() {
  terminal::TerminfoEntry entry;
  entry.name = std::string(kRecordingTerm);
  // The cup entry's %i adds one to row and column, so 0, 0 gives "ESC[1;1H". The colour entries
  // have three ranges: for colour 4 setaf gives 34, for 12 it gives 94 (a 9, then 12 - 8), and for
  // 100 it gives "38;5;100".
  entry.strings = {
      {"cup", "\x1b[%i%p1%d;%p2%dH"},
      {"setaf", "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"},
      {"setab", "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m"},
      {"sgr0", "\x1b[0m"},
      {"bold", "\x1b[1m"},
      {"blink", "\x1b[5m"},
      {"cuf", "\x1b[%p1%dC"},
      {"cub", "\x1b[%p1%dD"},
      {"cuu", "\x1b[%p1%dA"},
      {"cud", "\x1b[%p1%dB"},
      {"cr", "\r"},
      {"civis", "\x1b[?25l"},
      {"cnorm", "\x1b[?25h"},
      {"clear", "\x1b[H\x1b[2J"},
      {"bel", "\a"},
      {"el", "\x1b[K"},
      {"ed", "\x1b[J"},
      {"ech", "\x1b[%p1%dX"},
  };
  entry.numbers = {{"colors", 256}};
  // Auto margins with the newline glitch: the bottom-right cell is written
  // like any other. Erases take the current background.
  entry.flags = {"am", "xenl", "bce"};
  return entry;
}

terminal::TerminalCaps recordingCaps() {
  terminal::TerminalEnvironment environment;
  environment.term = std::string(kRecordingTerm);
  // Given here and not read from the host, so that the player's own environment has no say.
  environment.variables = {{"COLORTERM", "truecolor"}};
  std::string error;
  auto interpreted = terminal::interpretTerminfoEntry(recordingTerminfoEntry(), environment, error);
  // All the input is fixed in the program, so a refusal is a mistake in this file's entry.
  if (!interpreted) throw std::logic_error("the recording terminal: " + error);
  return std::move(*interpreted);
}

}  // namespace app
