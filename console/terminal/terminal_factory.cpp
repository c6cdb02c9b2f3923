#include "console/terminal/terminal_factory.h"

#ifdef __EMSCRIPTEN__
#include "console/terminal/web_terminal.h"
#else
#include "console/terminal/tty_terminal.h"
#endif

namespace console::terminal {

#ifdef __EMSCRIPTEN__
// In the browser the page's terminal is always there.
std::unique_ptr<Terminal> openTerminal(std::string&) { return std::make_unique<WebTerminal>(); }
#else
std::unique_ptr<Terminal> openTerminal(std::string& error) { return TtyTerminal::open(error); }
#endif

}  // namespace console::terminal
