// The presenter's contract: whatever frames it is given, with forgets in
// between, a real VT emulator fed its bytes ends up showing the grid.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "terminal/presenter.h"
#include "tests/emulator/capability_sets.h"
#include "tests/emulator/emulated_terminal.h"
#include "tests/emulator/random_frames.h"

namespace terminal {

using console::Screen;
namespace {

using emulator::CapabilitySet;
using emulator::EmulatedTerminal;
using emulator::SeededChooser;

class PresenterOnEmulator : public ::testing::TestWithParam<CapabilitySet> {};

TEST_P(PresenterOnEmulator, RandomFramesShowTheGrid) {
  const CapabilitySet& set = GetParam();
  std::string error;
  auto caps = emulator::loadCapabilitySet(set, error);
  if (!caps) GTEST_SKIP() << error;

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
      ASSERT_EQ(terminal.differences(screen, *caps), "") << set.label << ", seed " << seed << ", frame " << frame;
    }
  }
}

// The presenter compares only the rows whose marks are new: frames from
// several screens, and a screen given another's cells by a copy, still show
// exactly the grid.
TEST_P(PresenterOnEmulator, FramesOfSeveralScreensAndCopiesShowTheGrid) {
  const CapabilitySet& set = GetParam();
  std::string error;
  auto caps = emulator::loadCapabilitySet(set, error);
  if (!caps) GTEST_SKIP() << error;

  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    SeededChooser choose(seed);
    Presenter presenter(*caps);
    EmulatedTerminal terminal;
    Screen screens[3];
    std::string bytes;
    for (int frame = 1; frame <= 100; ++frame) {
      Screen& screen = screens[choose.below(3)];
      if (choose.below(4) == 0) {
        screen = screens[choose.below(3)];
      } else {
        for (unsigned n = 1 + choose.below(3); n > 0; --n) emulator::randomChange(screen, choose);
      }
      bytes.clear();
      presenter.present(screen, bytes);
      terminal.feed(bytes);
      ASSERT_EQ(terminal.differences(screen, *caps), "") << set.label << ", seed " << seed << ", frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CapabilitySets, PresenterOnEmulator, ::testing::ValuesIn(emulator::capabilitySets()),
                         [](const ::testing::TestParamInfo<CapabilitySet>& param) {
                           std::string name;
                           for (const char* c = param.param.label; *c != '\0'; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace terminal
