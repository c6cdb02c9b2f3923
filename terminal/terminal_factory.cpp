#include "terminal/terminal_factory.h"

#ifdef __EMSCRIPTEN__
#include "terminal/web_terminal.h"
#else
#include "terminal/tty_terminal.h"
#endif

namespace terminal {

using console::Terminal;

#ifdef __EMSCRIPTEN__
// In the browser the page's terminal is always there.
std::unique_ptr<Terminal> openTerminal(std::string&) { return std::make_unique<WebTerminal>(); }
#else
std::unique_ptr<Terminal> openTerminal(std::string& error) { return TtyTerminal::open(error); }
#endif

}  // namespace terminal
