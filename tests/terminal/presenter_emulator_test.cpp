// The presenter's contract: whatever frames it is given, with forgets in
// between, a real VT emulator fed its bytes ends up showing the grid.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "console/terminal/presenter.h"
#include "tests/emulator/emulated_terminal.h"
#include "tests/emulator/random_frames.h"

namespace console::terminal {
namespace {

using emulator::EmulatedTerminal;
using emulator::SeededChooser;

struct CapabilitySet {
  const char* label;
  const char* term;
  std::map<std::string, std::string, std::less<>> variables;
  std::function<void(TerminfoEntry&)> change;  // made to the entry before it is interpreted
};

const CapabilitySet kSets[] = {
    {"xterm-256color", "xterm-256color", {}, nullptr},
    {"xterm-256color, COLORTERM=truecolor", "xterm-256color", {{"COLORTERM", "truecolor"}}, nullptr},
    {"xterm", "xterm", {}, nullptr},
    {"xterm in an xterm that says so", "xterm", {{"XTERM_VERSION", "XTerm(379)"}}, nullptr},
    {"xterm in a VTE that takes RGB", "xterm", {{"VTE_VERSION", "7006"}}, nullptr},
    {"tmux-256color", "tmux-256color", {}, nullptr},
    {"screen", "screen", {}, nullptr},
    {"linux", "linux", {}, nullptr},
    {"vt220", "vt220", {}, nullptr},
    {"ansi", "ansi", {}, nullptr},
    {"xterm without xenl", "xterm", {}, [](TerminfoEntry& e) { e.flags.erase("xenl"); }},
    {"ansi with insert mode only", "ansi", {},
     [](TerminfoEntry& e) {
       e.strings.erase("ich");
       e.strings["smir"] = "\x1b[4h";
       e.strings["rmir"] = "\x1b[4l";
     }},
    {"xterm, colour strings of two sequences", "xterm", {},
     [](TerminfoEntry& e) {
       e.strings["setaf"] = "\x1b[3%p1%dm\x1b[24m";
       e.strings["setab"] = "\x1b[4%p1%dm\x1b[24m";
     }},
};

class PresenterOnEmulator : public ::testing::TestWithParam<CapabilitySet> {};

TEST_P(PresenterOnEmulator, RandomFramesShowTheGrid) {
  const CapabilitySet& set = GetParam();
  std::string error;
  auto entry = readTerminfoEntry(set.term, error);
  if (!entry) GTEST_SKIP() << error;
  if (set.change) set.change(*entry);
  auto caps = interpretTerminfoEntry(*entry, TerminalEnvironment{set.term, set.variables}, error);
  ASSERT_TRUE(caps) << error;

  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    SeededChooser choose(seed);
    Presenter presenter(*caps);
    EmulatedTerminal terminal;
    Screen screen;
    std::string bytes;
    for (int frame = 1; frame <= 100; ++frame) {
      for (unsigned n = 1 + choose.below(6); n > 0; --n) emulator::randomChange(screen, choose);
      if (choose.below(12) == 0) {
        presenter.forget();
        terminal.disturb(choose);
      }
      bytes.clear();
      presenter.present(screen, bytes);
      terminal.feed(bytes);
      std::string differences = terminal.differences(screen, *caps);
      ASSERT_EQ(differences, "") << set.label << ", seed " << seed << ", frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CapabilitySets, PresenterOnEmulator, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<CapabilitySet>& param) {
                           std::string name;
                           for (const char* c = param.param.label; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace console::terminal
