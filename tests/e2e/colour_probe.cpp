// Shows the village's field colour (brown) and the governor's (yellow) in
// the terminal it runs in, through the caps that this terminal's environment
// gives, and waits until it is ended. The real emulator's pixels are then
// read back by xterm_colour_test.py.
//   colour_probe [READY]
// READY, a FIFO, gets "drawn WINDOWID" once the frame is written, so the
// reader knows the window exists and has its bytes.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/screen.h"
#include "terminal/presenter.h"
#include "terminal/terminal_caps.h"

int main(int argc, char** argv) {
  using namespace terminal;
  std::string error;
  auto caps = loadTerminalCaps(TerminalEnvironment::fromProcess(), error);
  if (!caps) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Presenter presenter(*caps);
  console::Screen screen;
  for (int row = 1; row <= 12; ++row) {
    screen.locate(static_cast<std::int16_t>(row), 1);
    screen.setColor(6);
    screen.print(std::string(80, '\xDB'), false);  // full blocks: whole cells of the colour
  }
  for (int row = 13; row <= 20; ++row) {
    screen.locate(static_cast<std::int16_t>(row), 1);
    screen.setColor(14);
    screen.print(std::string(80, '\xDB'), false);
  }
  std::string out = caps->enterAltScreen + caps->hideCursor;
  presenter.present(screen, out);
  for (std::size_t done = 0; done < out.size();) {
    ssize_t n = write(STDOUT_FILENO, out.data() + done, out.size() - done);
    if (n <= 0) return 1;
    done += static_cast<std::size_t>(n);
  }
  if (argc > 1) {
    const char* window = std::getenv("WINDOWID");  // set by xterm for its child
    std::string ready = std::string("drawn ") + (window ? window : "") + "\n";
    int fd = open(argv[1], O_WRONLY);
    if (fd < 0 || write(fd, ready.data(), ready.size()) != static_cast<ssize_t>(ready.size())) return 1;
    close(fd);
  }
  pause();  // until the terminal goes away
  return 0;
}
