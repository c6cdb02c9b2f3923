#include "terminal/tty_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "console/program_stop.h"

#include "terminal/cooked_typeahead.h"
#include "terminal/hand_back_writer.h"
#include "terminal/prompt_placement.h"
#include "terminal/size_notice.h"
#include "terminal/terminal_signals.h"
#include "terminal/tty_found.h"
#include "terminal/viewport.h"
#include "terminal/write_whole.h"

namespace terminal {

using console::Key;
using console::KeyCode;
using console::Screen;

namespace {

// The device attributes question: every terminal answers it, after the
// answers to the questions sent before it, so its answer says that no more
// are coming.
constexpr std::string_view kAttributesQuery = "\x1b[c";

long nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

struct WindowSize {
  int cols = 0;
  int rows = 0;
};

WindowSize windowSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_col, ws.ws_row};
}

// Only the character type is taken from the environment, and it is made
// UTF-8 when it is not: numbers and everything else stay in the C locale.
void chooseLocale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Every key as it is typed: no echo, no line editing, no signals from
// Ctrl+C or Ctrl+Z, no flow control, Enter as CR and Ctrl+J as LF, and
// output exactly as written.
termios rawModes(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

std::unique_ptr<TtyTerminal> TtyTerminal::open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "стандартный ввод и вывод должны быть терминалом";
    return nullptr;
  }
  chooseLocale();
  auto found = findTty(error);
  if (!found) return nullptr;
  std::unique_ptr<TtyTerminal> terminal(new TtyTerminal(std::move(found->caps), found->modes));
  if (!terminal->takeOver(error)) return nullptr;
  return terminal;
}

TtyTerminal::TtyTerminal(TerminalCaps caps, const termios& saved)
    : presenter_(std::move(caps)),
      cursorColor_(presenter_.caps()),
      cursorShape_(presenter_.caps()),
      saved_(saved),
      raw_(rawModes(saved)) {}

TtyTerminal::~TtyTerminal() {
  if (!installed_) return;
  if (!restored_) {
    // Handed back without a final screen: an error on the way out.
    writeHandBack(leaveBytes_);
    signals::screenHandedBack();
  }
  restoreModes();
  signals::disarm();
  signals::uninstall();
}

// The very last step: after it the keyboard makes signals again, and the
// keys typed meanwhile (during an ending tune, say) are dropped here rather
// than run by the shell.
void TtyTerminal::restoreModes() {
  int result;
  do {
    result = tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  } while (result != 0 && errno == EINTR);
  // A terminal that hung up has no modes left to restore; any other failure
  // leaves it raw, and the player should know why the shell looks odd.
  if (result != 0 && errno != EIO) {
    std::fprintf(stderr, "не удалось вернуть терминал в прежний режим: %s\n", std::strerror(errno));
  }
}

// The bytes that hand the whole terminal back at once (a signal, an error).
std::string TtyTerminal::handBackBytes() const {
  const TerminalCaps& caps = presenter_.caps();
  // The cursor's looks go back on the normal screen, after leaving the
  // alternate one: a terminal may keep them apart for each (kitty).
  std::string bytes = caps.resetAttributes + caps.showCursor + caps.keypadOff + caps.leaveAltScreen +
                      cursorShape_.leaveBytes() + cursorColor_.leaveBytes();
  if (caps.leaveAltScreen.empty()) bytes += "\r\n";
  return bytes;
}

// The bytes that take the terminal; again after a stop, without the questions.
std::string TtyTerminal::takeBytes(bool again) const {
  const TerminalCaps& caps = presenter_.caps();
  std::string questions;
  if (!again && (cursorColor_.asked() || cursorShape_.asked())) {
    questions = cursorColor_.takeBytes() + cursorShape_.takeBytes() + std::string(kAttributesQuery);
  }
  // The questions on the normal screen, whose cursor is the player's own.
  return questions + caps.enterAltScreen + caps.keypadOn + (again ? cursorColor_.retakeBytes() : std::string{}) +
         caps.resetAttributes + caps.hideCursor + caps.clearScreen;
}

// The terminal's answers that came with the keys.
void TtyTerminal::takeReports() {
  bool changed = false;
  std::string now;
  while (auto report = decoder_.nextReport()) {
    if (report->starts_with("[?") && report->ends_with("c")) {
      // The answers owed have all come, or never will.
      decoder_.expectReply(false);
      repliesDue_ = 0;
      continue;
    }
    changed = cursorColor_.takeReport(*report, now) || cursorShape_.takeReport(*report) || changed;
  }
  if (!changed) return;
  leaveBytes_ = handBackBytes();
  signals::changeBytes(leaveBytes_, takeBytes(true));
  write(now);
}

// Past the time by which a terminal answers, a lone Esc is a key again.
void TtyTerminal::checkRepliesDue() {
  if (repliesDue_ != 0 && nowMs() >= repliesDue_) {
    repliesDue_ = 0;
    decoder_.expectReply(false);
  }
}

bool TtyTerminal::takeOver(std::string& error) {
  const TerminalCaps& caps = presenter_.caps();
  leaveBytes_ = handBackBytes();
  std::string enter = takeBytes(false);

  signals::Takeover takeover{STDIN_FILENO, STDOUT_FILENO, saved_, raw_, leaveBytes_, takeBytes(true)};
  events_ = signals::install(takeover, error);
  if (events_ < 0) return false;
  installed_ = true;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw_) != 0) {
    error = std::string("не удалось перевести терминал в посимвольный режим: ") + std::strerror(errno);
    return false;
  }
  for (const auto& [bytes, key] : caps.keys) decoder_.addSequence(bytes, key);
  decoder_.feed(takeCookedTypeahead(STDIN_FILENO, saved_));  // typed before the game was up
  write(enter);
  if (cursorColor_.asked() || cursorShape_.asked()) {
    decoder_.expectReply(true);
    repliesDue_ = nowMs() + kRepliesDueMs;
  }
  checkSize();  // paints the screen black, or says which size is needed
  return true;
}

void TtyTerminal::present(const Screen& screen) {
  if (restored_) return;
  lastFrame_ = screen;
  handleEvents();
  if (tooSmall_) return;
  out_.clear();
  showView(screen);
  presenter_.present(screen, out_);
  write(out_);
}

Key TtyTerminal::readKey() {
  for (;;) {
    if (restored_) return {KeyCode::EndOfInput, 0};
    if (interrupted_) {
      interrupted_ = false;
      if (tooSmall_) leaveFromNotice();
      return {KeyCode::Break, 0};
    }
    if (auto key = decoder_.next()) {
      if (tooSmall_ && key->code == KeyCode::Break) leaveFromNotice();
      if (tooSmall_) continue;  // typed while the game could not be seen
      return *key;
    }
    if (inputEnded_) return {KeyCode::EndOfInput, 0};

    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {events_, POLLIN, 0}};
    checkRepliesDue();
    int timeout = decoder_.waitingForMore() ? decoder_.waitMs() : -1;
    if (bellRung_ && (timeout < 0 || timeout > kBurstGapMs)) timeout = kBurstGapMs;
    int ready = poll(fds, 2, timeout);
    if (ready == 0 && bellRung_) {
      bellRung_ = false;  // the keys stopped coming: the burst is over
      if (!decoder_.waitingForMore()) continue;
    }
    if (ready < 0) {
      if (errno == EINTR) continue;
      inputEnded_ = true;
      decoder_.timeout();
      continue;
    }
    if (ready == 0) {
      decoder_.timeout();
      continue;
    }
    if (fds[1].revents != 0) handleEvents();
    if (fds[0].revents != 0) readInput();
  }
}

void TtyTerminal::readInput() {
  char buffer[512];
  ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    decoder_.feed({buffer, static_cast<std::size_t>(n)});
    takeReports();
  } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
    return;
  } else {
    // End of file, hang-up or a read error: the keyboard is gone for good.
    inputEnded_ = true;
    decoder_.timeout();
  }
}

void TtyTerminal::discardTypeahead() {
  if (restored_) return;
  tcflush(STDIN_FILENO, TCIFLUSH);
  decoder_.clear();
}

// One bell for a burst of refused keys (a paste past the line's limit, a
// held key), not one for each of them.
void TtyTerminal::beep() {
  if (restored_ || bellRung_) return;
  write(presenter_.caps().audibleBell);
  bellRung_ = true;
}

// Between the brief waits of a tune: one look at the signal pipe, and a
// return from a stop or a new window size shows the screen again at once.
void TtyTerminal::keepUp(const Screen& screen) {
  if (restored_) return;
  pollfd events{events_, POLLIN, 0};
  if (poll(&events, 1, 0) <= 0) return;
  lastFrame_ = screen;
  handleEvents();
}

void TtyTerminal::restore(const Screen& screen) {
  if (restored_ || !installed_) return;
  restored_ = true;
  const TerminalCaps& caps = presenter_.caps();
  WindowSize size = windowSize();
  out_.clear();
  if (windowFits(size.cols, size.rows)) {
    Screen last = screen;
    last.setCursorVisible(false);
    windowCols_ = size.cols;
    windowRows_ = size.rows;
    showView(last);
    if (!caps.leaveAltScreen.empty()) {
      // Leaving the alternate screen brings back what was there before the
      // game: its last screen is written again on the normal one.
      out_ += caps.resetAttributes;
      out_ += caps.leaveAltScreen;
      out_ += caps.clearScreen;
      presenter_.forget();
    }
    presenter_.present(last, out_);
    out_ += caps.resetAttributes;
    out_ += promptPlacement(caps, last, presenter_.view());
    out_ += caps.showCursor;
    out_ += cursorShape_.leaveBytes();
    out_ += cursorColor_.leaveBytes();
    out_ += caps.keypadOff;
  } else {
    out_ = leaveBytes_;
  }
  writeHandBack(out_);
  // The modes stay raw until the terminal is closed, the very last step of
  // the way out: until then keys typed now are plain bytes, which neither
  // end the program nor make the system drop the screen just written.
  signals::screenHandedBack();
}

// Takes the news of the signal pipe: a window change or a return from a
// stop redraws, an interrupt becomes a Break key.
void TtyTerminal::handleEvents() {
  bool redraw = false;
  char events[64];
  ssize_t n;
  while ((n = ::read(events_, events, sizeof events)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (events[i] == signals::kInterrupt) {
        interrupted_ = true;
      } else {
        redraw = true;
      }
    }
  }
  if (redraw) checkSize();
}

// A window too small for the game gets a notice until it grows. The game
// never asks the terminal to resize itself: some obey only in part and then
// report more rows than they show.
void TtyTerminal::checkSize() {
  WindowSize size = windowSize();
  if (size.cols != windowCols_ || size.rows != windowRows_) viewport_.reset();
  windowCols_ = size.cols;
  windowRows_ = size.rows;
  if (windowFits(size.cols, size.rows)) {
    if (tooSmall_) {
      tooSmall_ = false;
      discardTypeahead();
    }
    redrawAll();
  } else {
    tooSmall_ = true;
    presenter_.forget();
    write(sizeNotice(presenter_.caps(), size.cols, size.rows));
  }
}

void TtyTerminal::redrawAll() {
  out_ = presenter_.caps().resetAttributes + presenter_.caps().clearScreen;
  presenter_.forget();
  showView(lastFrame_);
  presenter_.present(lastFrame_, out_);
  write(out_);
}

// A window smaller than the grid shows the part of it that matters.
void TtyTerminal::showView(const Screen& screen) {
  presenter_.setView(viewport_.follow(screen, windowCols_, windowRows_));
}

// Ctrl+C while the notice shows: the game cannot be seen to answer its
// break, so the program stops at once and hands the terminal back.
void TtyTerminal::leaveFromNotice() { console::endProgram(0); }

// The way out waits for stopped output only up to the hand-back's budget:
// a terminal that never takes output again must not keep the program alive.
// Then the final screen is given up, and only the modes go back.
void TtyTerminal::writeHandBack(std::string_view bytes) {
  if (!outputBroken_ && !writeForHandBack(STDOUT_FILENO, bytes.data(), bytes.size(), kHandBackBudgetMs,
                                          leaveBytes_.data(), leaveBytes_.size())) {
    outputBroken_ = true;
  }
}

void TtyTerminal::write(std::string_view bytes) {
  // Gone, the terminal's keys will end too.
  if (!outputBroken_ && !writeWhole(STDOUT_FILENO, bytes)) outputBroken_ = true;
}

}  // namespace terminal
