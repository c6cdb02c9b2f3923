// Random frames through the presenter into a real VT emulator, for several
// capability sets: the emulated screen must show the grid after every frame.
// The input picks the set, the changes of each frame and where the
// presenter forgets what the terminal shows (and the emulator is disturbed).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "terminal/presenter.h"
#include "tests/emulator/capability_sets.h"
#include "tests/emulator/emulated_terminal.h"
#include "tests/emulator/random_frames.h"

namespace {

using namespace terminal;

const std::vector<TerminalCaps>& loadedSets() {
  static const std::vector<TerminalCaps> sets = [] {
    std::vector<TerminalCaps> out;
    for (const auto& set : emulator::capabilitySets()) {
      std::string error;
      if (auto caps = emulator::loadCapabilitySet(set, error)) out.push_back(std::move(*caps));
    }
    if (out.empty()) {
      std::fprintf(stderr, "no terminfo entry of the capability sets is installed\n");
      std::abort();
    }
    return out;
  }();
  return sets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& sets = loadedSets();
  emulator::ByteChooser choose(data, size);
  const TerminalCaps& caps = sets[choose.below(static_cast<unsigned>(sets.size()))];
  Presenter presenter(caps);
  emulator::EmulatedTerminal terminal;
  console::Screen screen;
  std::string bytes;
  for (int frame = 1; !choose.exhausted() && frame <= 32; ++frame) {
    for (unsigned n = 1 + choose.below(4); n > 0; --n) emulator::randomChange(screen, choose);
    if (choose.below(16) == 0) {
      presenter.forget();
      terminal.disturb(choose);
    }
    bytes.clear();
    presenter.present(screen, bytes);
    terminal.feed(bytes);
    std::string differences = terminal.differences(screen, caps);
    if (!differences.empty()) {
      std::fprintf(stderr, "%s, frame %d:\n%s", caps.name.c_str(), frame, differences.c_str());
      std::abort();
    }
  }
  return 0;
}
