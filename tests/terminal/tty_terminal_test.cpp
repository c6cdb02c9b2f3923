// The tty terminal in a real pseudo-terminal: a child process takes it
// over, and the parent checks the modes and bytes it leaves behind. Every
// wait is for an event (a byte, a note from the child, its exit); the time
// limits only stop a test that hangs.

#include "terminal/tty_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/program_stop.h"
#include "tests/terminal/terminfo_entry.h"

namespace terminal {

using console::Key;
using console::KeyCode;
using console::Screen;
namespace {

using namespace std::chrono_literals;

// What xterm-256color sends for the game's hold on the terminal.
constexpr std::string_view kEnterAlt = "\x1b[?1049h";
constexpr std::string_view kLeaveAlt = "\x1b[?1049l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kKeypadOn = "\x1b[?1h\x1b=";
constexpr std::string_view kKeypadOff = "\x1b[?1l\x1b>";
constexpr std::string_view kCursorGrey = "\x1b]12;rgb:aa/aa/aa\a";
constexpr std::string_view kShapeReset = "\x1b[2 q";  // Se: no shape was answered
constexpr auto kGuard = 20s;                          // stops a hanging test; never a speed check

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool canonical(const termios& t) { return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0; }

// How the game stands to the session of its terminal.
enum class Arrangement {
  SessionLeader,  // exec'd straight into a new session (tmux, ssh -t): its group is orphaned
  ShellJob,       // a job of a job-control shell, which stops and continues it
};

// A child on a new pty; the parent side reads all it writes. Notes through
// two pipes let the child and the parent wait for each other's steps.
class PtyChild {
 public:
  using Body = std::function<int(TtyTerminal&)>;
  using OwningBody = std::function<int(std::unique_ptr<TtyTerminal>&)>;

  PtyChild() {
    if (pipe(toParent_) != 0 || pipe(toChild_) != 0) std::abort();
  }
  ~PtyChild() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    for (int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]}) close(fd);
  }
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  // Runs `body` in the child with TERM set, then closes the terminal the way
  // the program does; the body's result is the exit status.
  void start(int cols, int rows, const Body& body, Arrangement arrangement = Arrangement::SessionLeader) {
    startOwning(cols, rows, [body](std::unique_ptr<TtyTerminal>& terminal) { return body(*terminal); }, arrangement);
  }
  // The same, with the body free to close the terminal itself.
  void startOwning(int cols, int rows, const OwningBody& body, Arrangement arrangement = Arrangement::SessionLeader) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      setenv("TERM", "xterm-256color", 1);
      unsetenv("COLORTERM");
      _exit(arrangement == Arrangement::ShellJob ? runAsJob(body) : run(body));
    }
  }

  // In the child: a step is done; wait for the parent's next one.
  void tellParent() { note(toParent_[1]); }
  void waitForParent() {
    char c;
    while (read(toChild_[0], &c, 1) < 0 && errno == EINTR) {
    }
  }
  // In the child: whether the parent's next step has come, without waiting.
  bool parentSaid() {
    pollfd fd{toChild_[0], POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0) return false;
    char c;
    return read(toChild_[0], &c, 1) == 1;
  }
  // In the parent.
  void tellChild() { note(toChild_[1]); }
  bool waitForChild() {
    auto deadline = Clock::now() + kGuard;
    while (Clock::now() < deadline) {
      pollfd fds[2] = {{toParent_[0], POLLIN, 0}, {master_, POLLIN, 0}};
      if (poll(fds, 2, msLeft(deadline)) < 0 && errno != EINTR) return false;
      if ((fds[1].revents & POLLIN) != 0) readAvailable();
      char c;
      if ((fds[0].revents & POLLIN) != 0 && read(toParent_[0], &c, 1) == 1) return true;
    }
    return false;
  }

  // Reads until `text` has come, from `from` on.
  bool waitFor(std::string_view text, std::size_t from = 0) {
    auto deadline = Clock::now() + kGuard;
    while (output_.find(text, from) == std::string::npos) {
      if (Clock::now() >= deadline || !readSome(msLeft(deadline))) return false;
    }
    return true;
  }
  std::size_t find(std::string_view text, std::size_t from = 0) const { return output_.find(text, from); }

  void send(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void signal(int sig) { kill(pid_, sig); }
  // To the foreground process group of the pty, as a key of the terminal would.
  void signalForeground(int sig) { kill(-tcgetpgrp(master_), sig); }
  void resize(int cols, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void hangUp() {
    close(master_);
    master_ = -1;
  }

  // Waits for the child's end, reading what it writes meanwhile; -1 if it
  // does not end.
  int status() {
    auto deadline = Clock::now() + kGuard;
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        while (readSome(0)) {
        }
        return status;
      }
      if (!readSome(20)) std::this_thread::sleep_for(20ms);  // the pty is quiet or gone; poll the exit
    }
    return -1;
  }

  // Valid after the child's exit too: a pty's two ends share one set of modes.
  termios modes() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }
  const std::string& output() const { return output_; }

 private:
  static void note(int fd) {
    char c = 1;
    while (write(fd, &c, 1) < 0 && errno == EINTR) {
    }
  }

  static int run(const OwningBody& body) {
    std::string error;
    std::unique_ptr<TtyTerminal> terminal = TtyTerminal::open(error);
    if (!terminal) return 100;
    int result = body(terminal);
    terminal.reset();
    return result;
  }

  // Plays the job-control shell: the game runs in a process group of its own
  // in the foreground; when it stops, the shell takes the terminal, checks
  // that the modes came back, and continues the game in the foreground.
  static int runAsJob(const OwningBody& body) {
    ::signal(SIGTTOU, SIG_IGN);  // the shell hands the terminal on from the background
    pid_t game = fork();
    if (game == 0) {
      setpgid(0, 0);
      tcsetpgrp(STDIN_FILENO, getpgrp());
      ::signal(SIGTTOU, SIG_DFL);
      _exit(run(body));
    }
    setpgid(game, game);
    tcsetpgrp(STDIN_FILENO, game);
    for (;;) {
      int status = 0;
      if (waitpid(game, &status, WUNTRACED) != game) return 101;
      if (!WIFSTOPPED(status)) return WIFEXITED(status) ? WEXITSTATUS(status) : 102;
      tcsetpgrp(STDIN_FILENO, getpgrp());
      termios t{};
      tcgetattr(STDIN_FILENO, &t);
      if (!canonical(t)) return 103;  // stopped with the terminal still raw
      tcsetpgrp(STDIN_FILENO, game);
      kill(-game, SIGCONT);
    }
  }

  void readAvailable() {
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
  }

  bool readSome(int timeoutMs) {
    if (master_ < 0) return false;
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) < 0) return errno == EINTR;
    if ((fd.revents & POLLIN) == 0) return (fd.revents & (POLLHUP | POLLERR)) == 0 && timeoutMs > 0;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int toParent_[2] = {-1, -1};
  int toChild_[2] = {-1, -1};
  std::string output_;
};

Screen textScreen(const char* text, int row = 1) {
  Screen screen;
  screen.locate(row, 1);
  screen.print(text, false);
  return screen;
}

Screen readyScreen() { return textScreen("READY"); }

// Shows "READY" and then reads keys until the input ends.
int readForever(TtyTerminal& terminal) {
  terminal.present(readyScreen());
  while (terminal.readKey().code != KeyCode::EndOfInput) {
  }
  return 0;
}

int charOf(Key key) { return key.code == KeyCode::Char ? key.ch : 0; }

std::string name(int sig) { return std::to_string(sig) + " " + strsignal(sig); }

class TtyTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::terminfoEntry("xterm-256color")) GTEST_SKIP() << "no xterm-256color entry";
  }
  PtyChild child;
};

// The program ended by `sig` itself, with the tty's modes and the
// terminal's screen, cursor, keypad and cursor colour handed back after
// `before` bytes of its output.
void expectEndedBySignalWithTheTerminalHandedBack(PtyChild& one, int sig, std::size_t before) {
  int status = one.status();
  ASSERT_TRUE(WIFSIGNALED(status)) << name(sig) << " status " << status;
  EXPECT_EQ(WTERMSIG(status), sig) << name(sig);
  EXPECT_TRUE(canonical(one.modes())) << name(sig);
  for (std::string_view bytes : {kLeaveAlt, kShowCursor, kKeypadOff, kShapeReset}) {
    EXPECT_NE(one.find(bytes, before), std::string::npos) << name(sig) << ": no " << bytes.substr(1);
  }
}

TEST_F(TtyTerminalTest, EndingSignalsHandTheTerminalBackAndStillEndTheProgram) {
  std::vector<int> signals = {SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM, SIGVTALRM,
                              SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP,  SIGIO,   SIGSEGV,
                              SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGRTMIN, SIGRTMAX};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int sig : signals) {
    PtyChild one;
    one.start(80, 25, readForever);
    ASSERT_TRUE(one.waitFor("READY")) << name(sig);
    EXPECT_FALSE(canonical(one.modes())) << name(sig) << ": raw while the game runs";
    std::size_t before = one.output().size();
    one.signal(sig);
    expectEndedBySignalWithTheTerminalHandedBack(one, sig, before);
  }
}

// The hand-back on a signal never waits long for a terminal whose output is
// stopped (XOFF, Scroll Lock): once its wait runs out, the output the
// terminal has not taken is dropped and the bytes that hand it back go out
// in its place, so that the terminal is as it was when output resumes.
TEST_F(TtyTerminalTest, HandBackOnASignalDoesNotWaitForStoppedOutput) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV}) {
    PtyChild one;
    one.start(80, 25, [&one](TtyTerminal& terminal) {
      terminal.present(readyScreen());
      tcflow(STDOUT_FILENO, TCOOFF);
      one.tellParent();
      terminal.present(textScreen("NEVER SHOWN", 3));  // stays in the queue
      return readForever(terminal);
    });
    ASSERT_TRUE(one.waitFor("READY")) << name(sig);
    ASSERT_TRUE(one.waitForChild()) << name(sig);
    std::size_t before = one.output().size();
    one.signal(sig);
    int status = one.status();
    ASSERT_TRUE(WIFSIGNALED(status)) << name(sig) << " still running, or status " << status;
    EXPECT_EQ(WTERMSIG(status), sig) << name(sig);
    EXPECT_TRUE(canonical(one.modes())) << name(sig);
    for (std::string_view bytes : {kLeaveAlt, kShowCursor, kKeypadOff}) {
      EXPECT_NE(one.find(bytes, before), std::string::npos) << name(sig) << ": no " << bytes.substr(1);
    }
  }
}

// Stop and continue, however the game stands to its session: the terminal
// goes back at the stop with the unread keys dropped, and comes back to the
// game afterwards, redrawn, whether the system stopped the game or not.
TEST_F(TtyTerminalTest, StopHandsTheTerminalBackAndTheGameGetsItAgain) {
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    for (Arrangement arrangement : {Arrangement::SessionLeader, Arrangement::ShellJob}) {
      const std::string how =
          name(sig) + (arrangement == Arrangement::SessionLeader ? ", session leader" : ", shell job");
      PtyChild one;
      one.start(
          80, 25,
          [&one](TtyTerminal& terminal) {
            terminal.present(readyScreen());
            one.tellParent();
            one.waitForParent();
            return charOf(terminal.readKey());
          },
          arrangement);
      ASSERT_TRUE(one.waitFor("READY")) << how;
      ASSERT_TRUE(one.waitForChild()) << how;
      one.send("abc");  // typed ahead and never read
      std::size_t before = one.output().size();
      one.signalForeground(sig);
      ASSERT_TRUE(one.waitFor(kLeaveAlt, before)) << how;
      std::size_t leave = one.find(kLeaveAlt, before);
      EXPECT_NE(one.find(kKeypadOff, before), std::string::npos) << how;
      EXPECT_NE(one.find(kShapeReset, before), std::string::npos) << how;
      ASSERT_TRUE(one.waitFor(kEnterAlt, leave)) << how << ": the terminal was not taken back";
      std::size_t enter = one.find(kEnterAlt, leave);
      EXPECT_NE(one.find(kKeypadOn, enter), std::string::npos) << how;
      EXPECT_EQ(one.find(kCursorGrey), std::string::npos) << how << ": the grey before an answer";
      one.tellChild();
      ASSERT_TRUE(one.waitFor("READY", enter)) << how << ": not redrawn";
      one.send("x");
      int status = one.status();
      ASSERT_TRUE(WIFEXITED(status)) << how << " status " << status;
      EXPECT_EQ(WEXITSTATUS(status), 'x') << how << " (a: the keys typed before the stop were kept)";
    }
  }
}

// A return from a stop while the game waits for a tune, not for a key: the
// screen comes back at once, not when the tune's wait ends.
TEST_F(TtyTerminalTest, AReturnFromAStopDuringATuneRepaintsAtOnce) {
  for (Arrangement arrangement : {Arrangement::SessionLeader, Arrangement::ShellJob}) {
    const char* how = arrangement == Arrangement::SessionLeader ? "session leader" : "shell job";
    PtyChild one;
    one.start(
        80, 25,
        [&one](TtyTerminal& terminal) {
          Screen screen = readyScreen();
          terminal.present(screen);
          one.tellParent();
          while (!one.parentSaid()) terminal.keepUp(screen);  // the tune's brief waits
          return 0;
        },
        arrangement);
    ASSERT_TRUE(one.waitFor("READY")) << how;
    ASSERT_TRUE(one.waitForChild()) << how;
    std::size_t before = one.output().size();
    one.signalForeground(SIGTSTP);
    ASSERT_TRUE(one.waitFor(kEnterAlt, before)) << how << ": the terminal was not taken back";
    std::size_t enter = one.find(kEnterAlt, before);
    EXPECT_TRUE(one.waitFor("READY", enter)) << how << ": not repainted during the wait";
    one.tellChild();
    int status = one.status();
    ASSERT_TRUE(WIFEXITED(status)) << how << " status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << how;
  }
}

// A tty that the parent left non-blocking, and a reader that stalls for
// longer than a second: the game waits, and draws on once output resumes.
TEST_F(TtyTerminalTest, ANonBlockingTtyThatStallsIsWaitedFor) {
  child.start(80, 25, [this](TtyTerminal& terminal) {
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    terminal.present(readyScreen());
    tcflow(STDOUT_FILENO, TCOOFF);
    std::thread resume([this] {
      child.waitForParent();
      tcflow(STDOUT_FILENO, TCOON);
    });
    child.tellParent();
    Screen after = textScreen("AFTER");
    terminal.present(after);
    terminal.restore(after);
    resume.join();
    return 0;
  });
  ASSERT_TRUE(child.waitFor("READY"));
  ASSERT_TRUE(child.waitForChild());
  // The stall itself: longer than the second after which a slow reader was
  // once taken for a lost terminal. The fixed terminal waits however long.
  std::this_thread::sleep_for(1500ms);
  child.tellChild();
  ASSERT_TRUE(child.waitFor("AFTER"));
  std::size_t after = child.find("AFTER");
  ASSERT_TRUE(child.waitFor(kLeaveAlt, after)) << "the alternate screen was left on";
  ASSERT_TRUE(child.waitFor(kShowCursor, after)) << "the cursor was left hidden";
  int status = child.status();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Keys that keep coming while the program ends: Ctrl+C and Ctrl+\ neither
// kill it nor drop its last screen, and what was typed ahead is discarded
// instead of reaching the shell.
TEST_F(TtyTerminalTest, KeysTypedWhileTheProgramEndsChangeNothing) {
  static constexpr std::string_view kDuringTune = "typed ahead \x03\x1c";  // during an ending tune, say
  static constexpr std::string_view kAtTheEnd = "\x03\x1c typed at the end";
  child.startOwning(80, 25, [this](std::unique_ptr<TtyTerminal>& terminal) {
    terminal->present(readyScreen());
    child.tellParent();
    child.waitForParent();
    terminal->restore(textScreen("FINAL", 2));
    child.tellParent();
    child.waitForParent();
    // A pseudo-terminal hands written bytes to the reader's queue later, on
    // the kernel's own schedule: wait until every typed byte is there, so the
    // discard below has them all to discard.
    const int typed = static_cast<int>(kDuringTune.size() + kAtTheEnd.size());
    int queued = 0;
    for (int i = 0; i < 20000 && queued < typed; ++i) {
      if (ioctl(STDIN_FILENO, FIONREAD, &queued) != 0) break;
      if (queued < typed) usleep(1000);
    }
    terminal.reset();
    int unread = -1;
    ioctl(STDIN_FILENO, FIONREAD, &unread);
    child.tellParent();
    child.waitForParent();
    return unread == 0 ? 0 : 3;
  });
  ASSERT_TRUE(child.waitFor("READY"));
  ASSERT_TRUE(child.waitForChild());
  child.send(kDuringTune);
  child.tellChild();
  ASSERT_TRUE(child.waitForChild());  // the final screen is written
  child.send(kAtTheEnd);
  child.tellChild();
  ASSERT_TRUE(child.waitForChild());  // the modes are back
  ASSERT_TRUE(child.waitFor(kLeaveAlt));
  std::size_t leave = child.find(kLeaveAlt);
  ASSERT_TRUE(child.waitFor("FINAL", leave)) << "the last screen did not reach the terminal";
  ASSERT_TRUE(child.waitFor(kShowCursor, child.find("FINAL", leave)));
  child.send("\x03\x1c");  // now the keys make signals again
  child.tellChild();
  int status = child.status();
  ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? "killed by " + name(WTERMSIG(status))
                                                         : "status " + std::to_string(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: typed-ahead keys left for the shell";
  EXPECT_TRUE(canonical(child.modes()));
}

TEST_F(TtyTerminalTest, RawKeysAndAnInterruptFromOutside) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: SIGINT sent instead
    KeyCode code;
  };
  const Case cases[] = {
      {"Ctrl+C", "\x03", KeyCode::Break},                                          // not a signal in raw mode
      {"Enter", "\r", KeyCode::Enter},                                             // not turned into a line feed
      {"Ctrl+J", "\n", KeyCode::CtrlJ},    {"lone Esc", "\x1b", KeyCode::Escape},  // after the Esc timeout
      {"SIGINT", nullptr, KeyCode::Break},
  };
  for (const auto& c : cases) {
    PtyChild one;
    one.start(80, 25, [](TtyTerminal& terminal) {
      terminal.present(readyScreen());
      return static_cast<int>(terminal.readKey().code);
    });
    ASSERT_TRUE(one.waitFor("READY")) << c.name;
    if (c.bytes) {
      one.send(c.bytes);
    } else {
      one.signal(SIGINT);
    }
    int status = one.status();
    ASSERT_TRUE(WIFEXITED(status)) << c.name << " status " << status;
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(c.code)) << c.name;
  }
}

TEST_F(TtyTerminalTest, AHangUpEndsTheInputForGood) {
  child.start(80, 25, [](TtyTerminal& terminal) {
    ::signal(SIGHUP, SIG_IGN);  // to see the read side of a hang-up, not the signal
    terminal.present(readyScreen());
    bool first = terminal.readKey().code == KeyCode::EndOfInput;
    bool second = terminal.readKey().code == KeyCode::EndOfInput;
    return first && second ? 0 : 1;
  });
  ASSERT_TRUE(child.waitFor("READY"));
  child.hangUp();
  int status = child.status();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(TtyTerminalTest, RestoreLeavesTheLastScreenOnTheNormalScreenOnce) {
  child.start(80, 25, [](TtyTerminal& terminal) {
    Screen screen = readyScreen();
    screen.locate(3, 7);
    screen.print("END", false);
    terminal.present(screen);
    terminal.restore(screen);
    terminal.restore(screen);
    return 0;
  });
  int status = child.status();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string& out = child.output();
  // Taking the terminal: keypad transmit mode; the grey cursor waits for
  // the terminal's answer, which never comes here.
  auto ready = out.find("READY");
  ASSERT_NE(ready, std::string::npos);
  EXPECT_LT(out.find(kKeypadOn), ready);
  EXPECT_EQ(out.find(kCursorGrey), std::string::npos);
  auto leave = out.find(kLeaveAlt);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_EQ(out.find(kLeaveAlt, leave + 1), std::string::npos);
  // After leaving: the frame again, then the cursor at the start of the row
  // under the last text, shown, and the keypad and cursor colour as they were.
  auto readyAgain = out.find("READY", leave);
  auto end = out.find("END", leave);
  ASSERT_NE(readyAgain, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  auto cursor = out.find("\x1b[4;1H", end);
  ASSERT_NE(cursor, std::string::npos);
  for (std::string_view bytes : {kShowCursor, kKeypadOff, kShapeReset}) {
    EXPECT_NE(out.find(bytes, cursor), std::string::npos) << bytes.substr(1);
  }
  EXPECT_TRUE(canonical(child.modes()));
}

// A window too small gets a notice until it grows, and nothing more: a
// request to resize the window is never sent, since some terminals obey it
// only in part and then report more rows than they show.
TEST_F(TtyTerminalTest, ASmallWindowIsToldThenRedrawn) {
  child.start(70, 20, [](TtyTerminal& terminal) {
    terminal.present(readyScreen());
    return charOf(terminal.readKey());
  });
  ASSERT_TRUE(child.waitFor("Нужно окно 71×20, сейчас 70×20"));
  EXPECT_EQ(child.find("READY"), std::string::npos);
  child.send("typed meanwhile");  // is dropped: the game could not be seen
  child.resize(71, 20);
  ASSERT_TRUE(child.waitFor("READY"));
  child.send("x");
  int status = child.status();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 'x');
  EXPECT_EQ(child.find("\x1b[8;25;80t"), std::string::npos) << "a resize request was sent";
}

// Output stopped for a second when a signal ends the game: the hand-back
// waits for it and reaches the terminal once output resumes.
TEST_F(TtyTerminalTest, HandBackOnASignalWaitsForOutputStoppedBriefly) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    PtyChild one;
    one.start(80, 25, [&one](TtyTerminal& terminal) {
      terminal.present(readyScreen());
      // The thread that resumes output takes no signal: the handler runs here.
      sigset_t all;
      sigset_t before;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, &before);
      std::thread resume([&one] {
        one.waitForParent();
        tcflow(STDOUT_FILENO, TCOON);
      });
      resume.detach();
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      tcflow(STDOUT_FILENO, TCOOFF);
      one.tellParent();
      return readForever(terminal);
    });
    ASSERT_TRUE(one.waitFor("READY")) << name(sig);
    ASSERT_TRUE(one.waitForChild()) << name(sig);
    std::size_t before = one.output().size();
    one.signal(sig);
    std::this_thread::sleep_for(1s);  // the stop itself, not a wait for the program
    one.tellChild();
    expectEndedBySignalWithTheTerminalHandedBack(one, sig, before);
  }
}

// Ctrl+C, typed or from outside, while the notice shows: the game could not
// be seen to answer its break, so the program stops at once.
TEST_F(TtyTerminalTest, CtrlCLeavesFromTheSizeNotice) {
  for (const char* how : {"\x03", "SIGINT"}) {
    PtyChild one;
    one.start(80, 19, [](TtyTerminal& terminal) {
      Screen screen = readyScreen();
      terminal.present(screen);
      try {
        terminal.readKey();
      } catch (const console::ProgramStop& stop) {
        terminal.restore(screen);
        return 40 + stop.status;
      }
      return 1;
    });
    ASSERT_TRUE(one.waitFor("Ctrl+C завершает игру.")) << how;
    std::size_t before = one.output().size();
    if (std::string_view{how} == "SIGINT") {
      one.signal(SIGINT);
    } else {
      one.send(how);
    }
    int status = one.status();
    ASSERT_TRUE(WIFEXITED(status)) << how << " status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 40) << how;
    EXPECT_NE(one.find(kLeaveAlt, before), std::string::npos) << how;
    EXPECT_TRUE(canonical(one.modes())) << how;
  }
}

// The cursor colour and shape are asked for; the answers come with the
// keys, however late and however split, and the game's grey goes out only
// after the colour's answer. The hand-back, ordinary or on a signal, sets
// the colour and shape the terminal answered; without an answer the colour
// is left alone and the shape gets the entry's reset.
TEST_F(TtyTerminalTest, TheCursorComesBackAsTheTerminalAnswered) {
  constexpr std::string_view kColourQuery = "\x1b]12;?\a";
  constexpr std::string_view kShapeQuery = "\x1bP$q q\x1b\\";
  constexpr std::string_view kAnswered = "\x1b]12;rgb:1234/5678/9abc\a";
  constexpr std::string_view kShapeAnswered = "\x1b[5 q";
  const std::string colour = "\x1b]12;rgb:1234/5678/9abc\x1b\\";
  const std::string shape = "\x1bP1$r5 q\x1b\\";
  const std::string attributes = "\x1b[?62;22c";
  struct Case {
    const char* name;
    std::vector<std::string> answer;  // sent in parts, each after a pause
    bool bySignal;
    bool answered;
  };
  const Case cases[] = {
      {"answered with ST", {colour + shape + attributes}, false, true},
      {"answered with BEL, then a signal", {"\x1b]12;rgb:1234/5678/9abc\a" + shape}, true, true},
      // A slow line: the answer split right after its Esc, and inside the ST.
      {"answered in parts", {"\x1b", colour.substr(1, 10), colour.substr(11) + "\x1b", shape.substr(1)}, false, true},
      {"unanswered", {}, false, false},
      {"unanswered, then a signal", {attributes}, true, false},
  };
  for (const auto& c : cases) {
    PtyChild one;
    one.start(80, 25, [](TtyTerminal& terminal) {
      Screen screen = readyScreen();
      terminal.present(screen);
      int key = charOf(terminal.readKey());
      terminal.present(textScreen("KEY TAKEN"));
      terminal.readKey();  // the parent's key, or its signal meanwhile
      terminal.restore(screen);
      return key;
    });
    ASSERT_TRUE(one.waitFor("READY")) << c.name;
    ASSERT_NE(one.find(kColourQuery), std::string::npos) << c.name;
    ASSERT_NE(one.find(kShapeQuery), std::string::npos) << c.name;
    // Asked on the normal screen, whose cursor is the player's (kitty keeps one for each screen).
    EXPECT_LT(one.find(kShapeQuery), one.find(kEnterAlt)) << c.name;
    EXPECT_EQ(one.find(kCursorGrey), std::string::npos) << c.name << ": the grey was set before the answer";
    for (const std::string& part : c.answer) {
      one.send(part);
      std::this_thread::sleep_for(60ms);  // longer than the wait for the rest of a key's sequence
    }
    one.send("x");  // the answer is no key
    ASSERT_TRUE(one.waitFor("KEY TAKEN")) << c.name;
    if (c.answered) {
      EXPECT_NE(one.find(kCursorGrey), std::string::npos) << c.name << ": no grey after the answer";
    } else {
      EXPECT_EQ(one.find(kCursorGrey), std::string::npos) << c.name;
    }
    std::size_t before = one.output().size();
    if (c.bySignal) {
      one.signal(SIGTERM);
    } else {
      one.send("y");
    }
    int status = one.status();
    if (c.bySignal) {
      ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " status " << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << c.name << " status " << status;
      EXPECT_EQ(WEXITSTATUS(status), 'x') << c.name << ": the answer was taken for keys";
    }
    if (c.answered) {
      EXPECT_NE(one.find(kAnswered, before), std::string::npos) << c.name;
      EXPECT_NE(one.find(kShapeAnswered, before), std::string::npos) << c.name;
      EXPECT_GT(one.find(kShapeAnswered, before), one.find(kLeaveAlt, before))
          << c.name << ": set on the alternate screen";
      EXPECT_EQ(one.find(kShapeReset, before), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(one.find("\x1b]12;", before), std::string::npos) << c.name << ": the colour was touched";
      EXPECT_NE(one.find(kShapeReset, before), std::string::npos) << c.name;
    }
  }
}

// The ordinary way out with output stopped for good: the final screen is
// given up after the hand-back's wait, and the program still ends.
TEST_F(TtyTerminalTest, TheWayOutDoesNotWaitForeverForStoppedOutput) {
  child.start(80, 25, [this](TtyTerminal& terminal) {
    terminal.present(readyScreen());
    tcflow(STDOUT_FILENO, TCOOFF);
    child.tellParent();
    terminal.restore(textScreen("FINAL", 2));
    return 7;
  });
  ASSERT_TRUE(child.waitFor("READY"));
  ASSERT_TRUE(child.waitForChild());
  int status = child.status();
  ASSERT_TRUE(WIFEXITED(status)) << "still waiting, or status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(canonical(child.modes()));
}

}  // namespace
}  // namespace terminal
