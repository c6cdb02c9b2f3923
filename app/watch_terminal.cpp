/*
 * Takes over the user's terminal, shows screens on it and hands it back when the object is
 * destroyed. Opening finds the terminal, installs the signal handling, switches to raw input and
 * draws for the first time. After that the caller alternates between presenting a screen and
 * waiting. The wait polls the keyboard, the signal descriptor and an optional watched descriptor,
 * and a resize is redrawn from the last screen kept.
 */
#include "app/watch_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "terminal/size_notice.h"
#include "terminal/terminal_signals.h"
#include "terminal/tty_found.h"
#include "terminal/viewport.h"
#include "terminal/write_whole.h"

namespace app {

using console::Screen;

std::unique_ptr<WatchTerminal> WatchTerminal::open(std::string& error) {
  auto found = terminal::findTty(error);
  if (!found) return nullptr;
  std::unique_ptr<WatchTerminal> watch(new WatchTerminal(std::move(found->caps), found->modes));
  // On failure the destructor runs here and undoes whatever part of the takeover was done.
  if (!watch->takeOver(error)) return nullptr;
  return watch;
}

WatchTerminal::WatchTerminal(terminal::TerminalCaps caps, const termios& saved)
    : presenter_(std::move(caps)), saved_(saved) {}

bool WatchTerminal::takeOver(std::string& error) {
  const auto& caps = presenter_.caps();
  // Keys one by one, no echo, no signals from the keyboard: Ctrl+C is a key.
  termios raw = saved_;
  cfmakeraw(&raw);
  std::string leave = caps.resetAttributes + caps.showCursor + caps.keypadOff + caps.leaveAltScreen;
  std::string enter = caps.enterAltScreen + caps.resetAttributes + caps.hideCursor + caps.clearScreen;
  terminal::signals::Takeover takeover{STDIN_FILENO, STDOUT_FILENO, saved_, raw, leave, enter};
  events_ = terminal::signals::install(takeover, error);
  if (events_ < 0) return false;
  // Set before the mode change, so that if tcsetattr fails the destructor still uninstalls the
  // signal handling.
  installed_ = true;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    error = std::string("не удалось перевести терминал в посимвольный режим: ") + std::strerror(errno);
    return false;
  }
  write(enter);
  redraw();
  return true;
}

WatchTerminal::~WatchTerminal() {
  if (!installed_) return;
  const auto& caps = presenter_.caps();
  write(caps.resetAttributes + caps.showCursor + caps.keypadOff + caps.leaveAltScreen);
  terminal::signals::screenHandedBack();
  // TCSAFLUSH drops keys typed but not yet read, so they don't reach the shell.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  terminal::signals::disarm();
  terminal::signals::uninstall();
}

// The game's view rules: the whole grid in a window that holds it, a view
// that follows the player and the cursor in a smaller one, the notice below
// the smallest.
void WatchTerminal::present(const Screen& screen) {
  // Kept even while the window is too small, so that redraw() has the newest screen once it grows.
  last_ = screen;
  if (tooSmall_) return;
  presenter_.setView(viewport_.follow(screen, windowCols_, windowRows_));
  out_.clear();
  presenter_.present(screen, out_);
  write(out_);
}

void WatchTerminal::redraw() {
  winsize ws{};
  // If the size can't be read, the previous one stays in force.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
    windowCols_ = ws.ws_col;
    windowRows_ = ws.ws_row;
  }
  presenter_.forget();
  viewport_.reset();
  tooSmall_ = !terminal::windowFits(windowCols_, windowRows_);
  if (tooSmall_) {
    write(terminal::sizeNotice(presenter_.caps(), windowCols_, windowRows_));
    return;
  }
  write(presenter_.caps().resetAttributes + presenter_.caps().clearScreen);
  present(last_);
}

WatchTerminal::Wait WatchTerminal::wait(int timeoutMs, int watchedFd) {
  for (;;) {
    pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {events_, POLLIN, 0}, {watchedFd, POLLIN, 0}};
    // Without a watched descriptor the third slot isn't polled and its revents stays 0.
    int ready = poll(fds, watchedFd >= 0 ? 3 : 2, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return {Event::Quit, 0};
    if (ready == 0) return {Event::Timeout, 0};
    if (fds[1].revents != 0) {
      char events[64];
      bool resized = false;
      ssize_t n;
      // Drains every pending event, which relies on events_ not blocking once empty. A burst of
      // resizes thus costs one redraw.
      while ((n = ::read(events_, events, sizeof events)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
          if (events[i] == terminal::signals::kInterrupt) return {Event::Quit, 0};
          resized = true;
        }
      }
      if (resized) redraw();
    }
    if (fds[0].revents != 0) {
      char key = 0;
      ssize_t n = ::read(STDIN_FILENO, &key, 1);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Raw mode delivers Ctrl+C as byte 3 and Ctrl+D as byte 4; a read of 0 bytes is the end of
      // input.
      if (n <= 0 || key == 3 || key == 4) return {Event::Quit, 0};
      return {Event::Key, key};
    }
    // A key wins when both are ready. The descriptor isn't read here, so the next wait still finds
    // it ready.
    if (watchedFd >= 0 && fds[2].revents != 0) return {Event::Watched, 0};
  }
}

void WatchTerminal::write(const std::string& bytes) {
  terminal::writeWhole(STDOUT_FILENO, bytes);  // a terminal gone ends the input too
}

}  // namespace app
