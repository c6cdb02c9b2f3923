/*
 * Looks up the terminal's capabilities, then reads standard input's modes, and returns the pair
 * only when both steps succeed.
 */
#include "terminal/tty_found.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace terminal {

std::optional<TtyFound> findTty(std::string& error) {
  auto caps = loadTerminalCaps(TerminalEnvironment::fromProcess(), error);
  if (!caps) return std::nullopt;
  termios modes{};
  // Must run before raw modes are set: TtyTerminal restores exactly this copy on the way out.
  if (tcgetattr(STDIN_FILENO, &modes) != 0) {
    error = std::string("не удалось прочитать режим терминала: ") + std::strerror(errno);
    return std::nullopt;
  }
  return TtyFound{std::move(*caps), modes};
}

}  // namespace terminal
