// The tty terminal in a real pseudo-terminal: a child process takes it
// over, and the parent checks the modes and bytes it leaves behind.

#include "console/terminal/tty_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "tests/terminal/terminfo_entry.h"

namespace console::terminal {
namespace {

constexpr std::string_view kLeaveAlt = "\x1b[?1049l";
constexpr int kWaitMs = 5000;  // a guard against a hang, not a speed check

// A child on a new pty; the parent side reads all it writes.
class PtyChild {
 public:
  ~PtyChild() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Runs `body` in the child with TERM set; its result is the exit status.
  void start(int cols, int rows, const std::function<int(TtyTerminal&)>& body) {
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
      std::string error;
      auto terminal = TtyTerminal::open(error);
      if (!terminal) _exit(100);
      _exit(body(*terminal));
    }
  }

  // Reads until `text` has come, from `from` on.
  bool waitFor(std::string_view text, std::size_t from = 0) {
    for (int waited = 0; output_.find(text, from) == std::string::npos; waited += 50) {
      if (waited > kWaitMs || !readSome(50)) return false;
    }
    return true;
  }

  void send(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void signal(int sig) { kill(pid_, sig); }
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

  // Waits for the child's end, reading what it still writes.
  int status() {
    int status = 0;
    for (int waited = 0; waited < kWaitMs; waited += 20) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        while (master_ >= 0 && readSome(20)) {
        }
        return status;
      }
      if (master_ < 0 || !readSome(20)) usleep(20000);
    }
    return -1;
  }

  termios modes() const {
    termios t{};
    tcgetattr(master_, &t);  // a pty's two ends share one set of modes
    return t;
  }
  const std::string& output() const { return output_; }

 private:
  bool readSome(int timeoutMs) {
    if (master_ < 0) return false;
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) < 0) return false;
    if ((fd.revents & POLLIN) == 0) return (fd.revents & (POLLHUP | POLLERR)) == 0;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
};

bool canonical(const termios& t) { return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0; }

Screen readyScreen() {
  Screen screen;
  screen.locate(1, 1);
  screen.print("READY");
  return screen;
}

// Shows "READY" and then reads keys until the input ends.
int readForever(TtyTerminal& terminal) {
  terminal.present(readyScreen());
  while (terminal.readKey().code != KeyCode::EndOfInput) {
  }
  return 0;
}

class TtyTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::terminfoEntry("xterm-256color")) GTEST_SKIP() << "no xterm-256color entry";
  }
  PtyChild child;
};

TEST_F(TtyTerminalTest, EndingSignalsHandTheTerminalBackAndStillEndTheProgram) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT}) {
    PtyChild one;
    one.start(80, 25, readForever);
    ASSERT_TRUE(one.waitFor("READY")) << strsignal(sig);
    EXPECT_FALSE(canonical(one.modes())) << strsignal(sig) << ": raw while the game runs";
    std::size_t before = one.output().size();
    one.signal(sig);
    ASSERT_TRUE(one.waitFor(kLeaveAlt, before)) << strsignal(sig);
    EXPECT_TRUE(canonical(one.modes())) << strsignal(sig);
    int status = one.status();
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig) << " status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_NE(one.output().find("\x1b[?25h", before), std::string::npos) << strsignal(sig) << ": cursor shown";
  }
}

TEST_F(TtyTerminalTest, RawKeysAndAnInterruptFromOutside) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: SIGINT sent instead
    KeyCode code;
  };
  const Case cases[] = {
      {"Ctrl+C", "\x03", KeyCode::Break},     // not a signal in raw mode
      {"Enter", "\r", KeyCode::Enter},        // not turned into a line feed
      {"Ctrl+J", "\n", KeyCode::CtrlJ},
      {"lone Esc", "\x1b", KeyCode::Escape},  // after the Esc timeout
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
    termios t{};
    tcgetattr(STDIN_FILENO, &t);
    return canonical(t) ? 0 : 1;
  });
  int status = child.status();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "modes not restored";
  const std::string& out = child.output();
  auto leave = out.find(kLeaveAlt);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_EQ(out.find(kLeaveAlt, leave + 1), std::string::npos);
  // After leaving: the frame again, then the cursor after "END", shown.
  auto ready = out.find("READY", leave);
  auto end = out.find("END", leave);
  ASSERT_NE(ready, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  auto cursor = out.find("\x1b[3;10H", end);
  ASSERT_NE(cursor, std::string::npos);
  EXPECT_NE(out.find("\x1b[?25h", cursor), std::string::npos);
  EXPECT_TRUE(canonical(child.modes()));
}

TEST_F(TtyTerminalTest, ASmallWindowIsAskedToGrowThenToldThenRedrawn) {
  child.start(80, 24, [](TtyTerminal& terminal) {
    terminal.present(readyScreen());
    Key key = terminal.readKey();
    return key.code == KeyCode::Char ? key.ch : 0;
  });
  ASSERT_TRUE(child.waitFor("\x1b[8;25;80t"));
  ASSERT_TRUE(child.waitFor("Нужно окно 80×25, сейчас 80×24"));
  EXPECT_EQ(child.output().find("READY"), std::string::npos);
  child.send("typed meanwhile");  // is dropped: the game could not be seen
  child.resize(80, 25);
  ASSERT_TRUE(child.waitFor("READY"));
  child.send("x");
  int status = child.status();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 'x');
}

}  // namespace
}  // namespace console::terminal
