// Keys typed before the game took the terminal over: the bytes the line
// discipline left are read back as they were typed.

#include "terminal/cooked_typeahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace terminal {
namespace {

termios modesWith(tcflag_t iflag) {
  termios modes{};
  modes.c_iflag = iflag;
  return modes;
}

TEST(CookedTypeahead, ALineFeedIsAnEnterOnlyWhereEntersBecameLineFeeds) {
  struct Case {
    const char* what;
    tcflag_t iflag;
    std::string cooked;
    std::string typed;
  };
  const Case cases[] = {
      {"the usual modes: Enter became LF", ICRNL | IXON, "\n\nn\n", "\r\rn\r"},
      {"no mapping: LF was Ctrl+J", IXON, "ab\n", "ab\n"},
      {"Enters dropped: a LF was typed as such", ICRNL | IGNCR, "a\n", "a\n"},
      {"other bytes untouched", ICRNL, std::string("\x1b[A\x7f\t\xd0\xb9", 7), std::string("\x1b[A\x7f\t\xd0\xb9", 7)},
      {"nothing", ICRNL, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(asTyped(c.cooked, modesWith(c.iflag)), c.typed) << c.what;
}

// A real pseudo-terminal in its default cooked modes: what was typed before
// the switch to raw comes back with its Enters; what is typed after stays.
TEST(CookedTypeahead, TakesOnlyWhatWaitedAtTheSwitch) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios cooked{};
  ASSERT_EQ(tcgetattr(slave, &cooked), 0);
  ASSERT_NE(cooked.c_iflag & ICRNL, 0u) << "a new pty starts cooked";

  ASSERT_EQ(write(master, "ab\rn\r", 5), 5);
  // The echo of the second Enter shows that the line discipline has taken
  // every byte.
  std::string echo;
  while (echo.find("n\r\n") == std::string::npos) {
    pollfd fd{master, POLLIN, 0};
    ASSERT_EQ(poll(&fd, 1, 20000), 1) << "no echo: " << echo;
    char buffer[64];
    ssize_t n = read(master, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    echo.append(buffer, static_cast<std::size_t>(n));
  }
  termios raw = cooked;
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);

  EXPECT_EQ(takeCookedTypeahead(slave, cooked), "ab\rn\r");
  EXPECT_EQ(takeCookedTypeahead(slave, cooked), "") << "nothing left, and no wait for more";

  ASSERT_EQ(write(master, "\n", 1), 1);
  pollfd fd{slave, POLLIN, 0};
  ASSERT_EQ(poll(&fd, 1, 20000), 1);
  char after = 0;
  ASSERT_EQ(read(slave, &after, 1), 1);
  EXPECT_EQ(after, '\n') << "a raw Ctrl+J typed later is not read back";
  close(slave);
  close(master);
}

}  // namespace
}  // namespace terminal
