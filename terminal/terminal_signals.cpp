#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "terminal/hand_back_writer.h"

namespace terminal::signals {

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

// What a handler still has to hand back.
enum Armed : int {
  kNothing = 0,
  kModes = 1,           // the screen went back the ordinary way
  kScreenAndModes = 2,  // the game has the terminal
};
volatile sig_atomic_t gArmed = kNothing;
volatile sig_atomic_t gContinued = 0;  // set by every SIGCONT, read after a stop

// Signals that end the program by default and may arrive from outside. One
// that was ignored when the program started stays ignored (nohup, a job
// started in the background), as it would have without the handlers.
constexpr int kOutsideEnding[] = {
    SIGTERM,   SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Signals of a fault in the program itself, and abort(): always handled.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kReported[] = {SIGINT, SIGWINCH, SIGCONT};

struct Previous {
  struct sigaction action{};
  bool replaced = false;
};
std::array<Previous, NSIG> gPrevious;

// Signals blocked while a handler runs, so that handlers never interleave.
// A hand-back also blocks SIGTTOU, so that restoring the modes never stops a
// program that is ending; taking the terminal back after a continue does
// not, so that a job continued in the background stops as it should.
sigset_t gHandBackMask;
sigset_t gReportMask;

// Waits for stopped output only up to the hand-back's budget: a stalled
// terminal must not keep an ending program alive.
void writeBytes(int fd, const Bytes& bytes) { writeForHandBack(fd, bytes.data.data(), bytes.size); }

void postEvent(char event) {
  if (gPipe[1] < 0) return;
  ssize_t ignored = write(gPipe[1], &event, 1);  // a full pipe already holds the news
  (void)ignored;
}

// Without draining output (it may be stopped) and without the keys the game
// has not read (they are not meant for the shell).
void handBack(int armed) {
  if (armed == kScreenAndModes) writeBytes(gOutputFd, gLeave);
  if (armed >= kModes) {
    tcflush(gInputFd, TCIFLUSH);
    tcsetattr(gInputFd, TCSANOW, &gSaved);
  }
}

void takeBack(int armed) {
  if (armed >= kModes) tcsetattr(gInputFd, TCSANOW, &gRaw);
  if (armed == kScreenAndModes) writeBytes(gOutputFd, gEnter);
}

bool setAction(int sig, void (*handler)(int), const sigset_t& mask) {
  struct sigaction action{};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = SA_RESTART;
  return sigaction(sig, &action, nullptr) == 0;
}

bool setDefault(int sig) {
  sigset_t none;
  sigemptyset(&none);
  return setAction(sig, SIG_DFL, none);
}

void onEnding(int sig) {
  int savedErrno = errno;
  int armed = gArmed;
  gArmed = kNothing;
  handBack(armed);
  // The default action ends the program once this handler returns: for a
  // fault the faulting instruction runs again, anything else is pending.
  if (!setDefault(sig)) _exit(128 + sig);  // never come back here
  raise(sig);
  errno = savedErrno;
}

void onReported(int sig) {
  int savedErrno = errno;
  char event = sig == SIGINT ? kInterrupt : sig == SIGWINCH ? kResize : kResume;
  if (sig == SIGCONT) {
    // Back from a stop, or the shell reset the modes meanwhile.
    gContinued = 1;
    takeBack(gArmed);
  }
  postEvent(event);
  errno = savedErrno;
}

// The stops: Ctrl+Z, and the terminal's own stops of a job that reads or
// sets it from the background, which may also come from outside (kill).
constexpr int kStops[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void onStop(int sig) {
  int savedErrno = errno;
  // A game in the background has nothing on the terminal to hand back (it
  // handed it back when it was stopped), and the terminal is another job's.
  int armed = tcgetpgrp(gInputFd) == getpgrp() ? static_cast<int>(gArmed) : kNothing;
  handBack(armed);
  gContinued = 0;
  // Stop for real, with SIGCONT's handler free to run on the way back (and
  // SIGTTOU free to stop a game continued in the background). The system
  // discards the stop of an orphaned process group (a game that leads its
  // own session), and then the unblock returns at once.
  if (setDefault(sig)) {
    raise(sig);
    sigset_t wake;
    sigemptyset(&wake);
    for (int stop : kStops) sigaddset(&wake, stop);
    sigaddset(&wake, SIGCONT);
    sigprocmask(SIG_UNBLOCK, &wake, nullptr);
    sigprocmask(SIG_BLOCK, &wake, nullptr);
    // Cannot fail for a signal that was taken over at install; were it to,
    // the next stop would only happen without a hand-back, and a handler has
    // no one to tell.
    bool reinstalled = setAction(sig, onStop, gHandBackMask);
    (void)reinstalled;
  }
  if (!gContinued && armed != kNothing) {
    // No stop took place: the game goes on, so it takes the terminal back.
    takeBack(armed);
    postEvent(kResume);
  }
  errno = savedErrno;
}

bool copyBytes(Bytes& to, std::string_view from) {
  if (from.size() > kMaxBytes) return false;
  std::memcpy(to.data.data(), from.data(), from.size());
  to.size = from.size();
  return true;
}

// Takes over one signal, keeping what was there to put back. An outside
// ending signal that was ignored stays ignored. One that the process may not
// take (a debugger or valgrind keeps a real-time signal for itself, and the
// system then refuses it with EINVAL) is left to whoever holds it.
bool takeOver(int sig, void (*handler)(int), const sigset_t& mask, bool keepIgnored) {
  Previous& previous = gPrevious[static_cast<std::size_t>(sig)];
  if (sigaction(sig, nullptr, &previous.action) != 0) return errno == EINVAL;
  if (keepIgnored && (previous.action.sa_flags & SA_SIGINFO) == 0 && previous.action.sa_handler == SIG_IGN) {
    return true;
  }
  if (!setAction(sig, handler, mask)) return errno == EINVAL;
  previous.replaced = true;
  return true;
}

void putBack() {
  for (std::size_t sig = 1; sig < gPrevious.size(); ++sig) {
    Previous& previous = gPrevious[sig];
    if (!previous.replaced) continue;
    // Fails only for a signal number the system does not know, and this one
    // was taken over a moment ago: there is nothing else to do about it.
    if (sigaction(static_cast<int>(sig), &previous.action, nullptr) == 0) previous.replaced = false;
  }
}

void closePipe() {
  close(gPipe[0]);
  close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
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
  if (pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("не удалось создать канал сигналов: ") + std::strerror(errno);
    gPipe[0] = gPipe[1] = -1;
    return -1;
  }
  gSaved = takeover.saved;
  gRaw = takeover.raw;
  gInputFd = takeover.inputFd;
  gOutputFd = takeover.outputFd;

  sigemptyset(&gReportMask);
  for (int sig : kOutsideEnding) sigaddset(&gReportMask, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&gReportMask, sig);
  for (int sig : kFaults) sigaddset(&gReportMask, sig);
  for (int sig : kReported) sigaddset(&gReportMask, sig);
  sigaddset(&gReportMask, SIGTSTP);
  sigaddset(&gReportMask, SIGTTIN);
  gHandBackMask = gReportMask;
  sigaddset(&gHandBackMask, SIGTTOU);

  gArmed = kScreenAndModes;
  bool ok = true;
  for (int sig : kOutsideEnding) ok = ok && takeOver(sig, onEnding, gHandBackMask, true);
  for (int sig = SIGRTMIN; ok && sig <= SIGRTMAX; ++sig) ok = takeOver(sig, onEnding, gHandBackMask, true);
  for (int sig : kFaults) ok = ok && takeOver(sig, onEnding, gHandBackMask, false);
  for (int sig : kReported) ok = ok && takeOver(sig, onReported, gReportMask, false);
  // The terminal's stops, ignored by whoever started the game, stay ignored;
  // Ctrl+Z is always a stop with a hand-back.
  for (int sig : kStops) ok = ok && takeOver(sig, onStop, gHandBackMask, sig != SIGTSTP);
  ok = ok && takeOver(SIGPIPE, SIG_IGN, gReportMask, false);  // write errors are seen as such
  if (!ok) {
    error = std::string("не удалось установить обработчики сигналов: ") + std::strerror(errno);
    gArmed = kNothing;
    putBack();
    closePipe();
    return -1;
  }
  return gPipe[0];
}

bool changeBytes(std::string_view leaveBytes, std::string_view enterBytes) {
  if (leaveBytes.size() > kMaxBytes || enterBytes.size() > kMaxBytes) return false;
  // No handler may read them half written.
  sigset_t before;
  sigprocmask(SIG_BLOCK, &gHandBackMask, &before);
  copyBytes(gLeave, leaveBytes);
  copyBytes(gEnter, enterBytes);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return true;
}

void screenHandedBack() {
  sigset_t keyboard;
  sigemptyset(&keyboard);
  sigaddset(&keyboard, SIGINT);
  sigaddset(&keyboard, SIGQUIT);
  sigprocmask(SIG_BLOCK, &keyboard, nullptr);
  if (gArmed == kScreenAndModes) gArmed = kModes;
}

void disarm() { gArmed = kNothing; }

void uninstall() {
  gArmed = kNothing;
  if (gPipe[0] < 0) return;
  putBack();
  closePipe();
}

}  // namespace terminal::signals
