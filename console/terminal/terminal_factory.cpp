#include "console/terminal/terminal_factory.h"

#include "console/terminal/tty_terminal.h"

namespace console::terminal {

std::unique_ptr<Terminal> openTerminal(std::string& error) { return TtyTerminal::open(error); }

}  // namespace console::terminal
