/*
 * Hands the terminal back when a signal ends or stops the process, takes it again on continue, and
 * turns SIGINT, SIGWINCH and SIGCONT into bytes on a pipe. install() fills the globals, opens the
 * pipe and sets gArmed before it sets the first handler, because a signal may arrive right after
 * that. While gArmed is set the handlers write to the screen and change its modes; an ending
 * signal, disarm() or uninstall() clears it. After a successful install(), uninstall() has to run
 * before another can succeed.
 */
#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace console::terminal::signals {

namespace {

// Everything a handler reads lives here, written before the handlers are
// installed and never resized afterwards.
constexpr std::size_t kMaxBytes = 512;
struct Bytes {
  std::array<char, kMaxBytes> data{};
  std::size_t size = 0;
};

Bytes gLeave;
Bytes gEnter;
termios gSaved{};
termios gRaw{};
int gInputFd = 0;
int gOutputFd = 1;
int gPipe[2] = {-1, -1};
volatile sig_atomic_t gArmed = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kReportedSignals[] = {SIGINT, SIGWINCH, SIGCONT};
constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                   SIGABRT, SIGINT, SIGWINCH, SIGCONT, SIGTSTP, SIGPIPE};
constexpr std::size_t kHandledCount = sizeof kHandledSignals / sizeof kHandledSignals[0];
// Entry i holds the old action of kHandledSignals[i]; install() and uninstall() both rely on that
// shared index.
struct sigaction gPrevious[kHandledCount];

void writeAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  // A write may take only part: if 12 of 20 bytes go out, the next starts at offset 12 with 8
  // left.
  while (done < bytes.size) {
    ssize_t n = write(fd, bytes.data.data() + done, bytes.size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone: nothing more to hand back
    }
  }
}

void handBack() {
  writeAll(gOutputFd, gLeave);
  tcsetattr(gInputFd, TCSADRAIN, &gSaved);
}

void setAction(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // The empty mask blocks no further signals, but without SA_NODEFER the signal itself stays
  // blocked while its handler runs; onEnding and onStop depend on this.
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void onEnding(int sig) {
  int savedErrno = errno;
  if (gArmed) {
    // Cleared first, so that a different ending signal arriving during handBack() does not hand
    // back a second time.
    gArmed = 0;
    handBack();
  }
  // The default action ends the program once this handler returns: for a
  // crash the faulting instruction runs again, anything else is pending.
  setAction(sig, SIG_DFL);
  raise(sig);
  errno = savedErrno;
}

void onReported(int sig) {
  int savedErrno = errno;
  char event = sig == SIGINT ? kInterrupt : sig == SIGWINCH ? kResize : kResume;
  if (sig == SIGCONT && gArmed) {
    // Back from a stop, or the shell reset the modes meanwhile.
    tcsetattr(gInputFd, TCSADRAIN, &gRaw);
    writeAll(gOutputFd, gEnter);
  }
  if (gPipe[1] >= 0) {
    ssize_t ignored = write(gPipe[1], &event, 1);  // a full pipe already holds the news
    (void)ignored;
  }
  errno = savedErrno;
}

void onStop(int) {
  int savedErrno = errno;
  if (gArmed) handBack();
  // Stop for real; SIGCONT's handler takes the terminal again.
  setAction(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  raise(SIGTSTP);
  // The raised SIGTSTP was held pending; unblocking it stops the process here, and execution goes
  // on from this point after SIGCONT.
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  setAction(SIGTSTP, onStop);
  errno = savedErrno;
}

bool copyBytes(Bytes& to, std::string_view from) {
  if (from.size() > kMaxBytes) return false;
  std::memcpy(to.data.data(), from.data(), from.size());
  to.size = from.size();
  return true;
}

}  // namespace

int install(const Takeover& takeover, std::string& error) {
  if (gPipe[0] >= 0) {
    error = "терминал уже занят";
    return -1;
  }
  if (!copyBytes(gLeave, takeover.leaveBytes) || !copyBytes(gEnter, takeover.enterBytes)) {
    error = "слишком длинные управляющие последовательности терминала";
    return -1;
  }
  // Non-blocking, so that a handler never hangs on a full pipe.
  if (pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("не удалось создать канал сигналов: ") + std::strerror(errno);
    gPipe[0] = gPipe[1] = -1;
    return -1;
  }
  gSaved = takeover.saved;
  gRaw = takeover.raw;
  gInputFd = takeover.inputFd;
  gOutputFd = takeover.outputFd;
  gArmed = 1;

  for (std::size_t i = 0; i < kHandledCount; ++i) sigaction(kHandledSignals[i], nullptr, &gPrevious[i]);
  for (int sig : kEndingSignals) setAction(sig, onEnding);
  for (int sig : kReportedSignals) setAction(sig, onReported);
  setAction(SIGTSTP, onStop);
  setAction(SIGPIPE, SIG_IGN);
  return gPipe[0];
}

void disarm() { gArmed = 0; }

void uninstall() {
  gArmed = 0;
  if (gPipe[0] < 0) return;
  // Handlers go before the pipe closes, so none can write to a closed descriptor.
  for (std::size_t i = 0; i < kHandledCount; ++i) sigaction(kHandledSignals[i], &gPrevious[i], nullptr);
  close(gPipe[0]);
  close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

}  // namespace console::terminal::signals
