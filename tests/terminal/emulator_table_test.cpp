// The one table of emulators: each is known by what it says of itself, and
// everything the table looks at is read from the real environment.
#include "terminal/emulator_table.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scoped_variable.h"

namespace terminal {
namespace {

using console::testing::ScopedVariable;

// A variable the table names but the environment's reader never reads would
// leave its row dead in real use while every test that builds an
// environment by hand still passes.
TEST(EmulatorTable, EveryVariableItUsesIsReadFromTheProcess) {
  std::vector<std::string> names = {"COLORTERM"};
  for (std::string_view name : emulatorVariables()) names.emplace_back(name);
  ASSERT_GT(names.size(), 5u);
  std::vector<std::unique_ptr<ScopedVariable>> set;
  for (const std::string& name : names) set.push_back(std::make_unique<ScopedVariable>(name.c_str(), "7006"));
  TerminalEnvironment env = TerminalEnvironment::fromProcess();
  for (const std::string& name : names) EXPECT_EQ(env.get(name), "7006") << name;
}

TEST(EmulatorTable, EachEmulatorIsKnownByWhatItSaysOfItself) {
  struct Case {
    const char* term;
    std::map<std::string, std::string, std::less<>> variables;
    const char* name;
    bool answersShape;
    bool cursorColor;
  };
  const Case cases[] = {
      {"xterm", {{"XTERM_VERSION", "XTerm(379)"}}, "xterm", true, true},
      {"rxvt-unicode-256color", {}, "rxvt", false, false},
      {"xterm-kitty", {{"KITTY_WINDOW_ID", "1"}}, "kitty", true, true},
      {"xterm-256color", {{"ALACRITTY_WINDOW_ID", "94"}}, "alacritty", false, true},
      {"xterm-256color", {{"VTE_VERSION", "7006"}}, "VTE", true, true},
      {"xterm-256color", {{"VTE_VERSION", "3800"}}, "VTE", false, true},
      {"xterm-256color", {{"KONSOLE_VERSION", "221203"}}, "konsole", false, true},
      {"xterm-256color", {{"TERM_PROGRAM", "WezTerm"}}, "WezTerm", false, true},
      {"xterm-256color", {}, "xterm-like", true, true},
      {"vt220", {}, "unknown", false, false},
      // Inside a multiplexer, whatever the emulator outside left behind.
      {"tmux-256color", {{"KITTY_WINDOW_ID", "1"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, "tmux", false, false},
      {"xterm-256color", {{"VTE_VERSION", "7006"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, "tmux", false, false},
      {"screen.xterm-256color", {{"XTERM_VERSION", "XTerm(379)"}}, "GNU screen", false, false},
      {"linux", {{"KONSOLE_VERSION", "221203"}}, "Linux console", false, false},
  };
  for (const auto& c : cases) {
    const TerminalEnvironment environment{c.term, c.variables};
    const Emulator& e = identifyEmulator(environment);
    EXPECT_EQ(e.name, c.name) << c.term;
    EXPECT_EQ(e.answersShape, c.answersShape) << c.term;
    EXPECT_EQ(e.cursorColor, c.cursorColor) << c.term;
  }
}

}  // namespace
}  // namespace terminal
