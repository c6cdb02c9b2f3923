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

// Frames per input. A frame after a clear, a scroll or a forget is written
// whole and checked cell by cell, so each input is a short story: at 32
// frames an input cost a thousand times a key decoder's, and libFuzzer
// reaches the long ones by its own mutations of the short. The suite's
// emulator test plays runs of 100 frames.
constexpr int kFrames = 4;

// Per capability set, a presenter that has shown the blank screen and the
// bytes it wrote: every input starts from there rather than paying again
// for the same whole first frame (a frame from an unknown terminal is still
// fuzzed, after a forget).
struct Start {
  Presenter presenter;
  std::string bytes;
};

const std::vector<Start>& starts() {
  static const std::vector<Start> sets = [] {
    std::vector<Start> out;
    for (const auto& set : emulator::capabilitySets()) {
      std::string error;
      if (auto caps = emulator::loadCapabilitySet(set, error)) {
        Start start{Presenter(std::move(*caps)), {}};
        start.presenter.present(console::Screen{}, start.bytes);
        out.push_back(std::move(start));
      }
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
  const auto& sets = starts();
  emulator::ByteChooser choose(data, size);
  const Start& start = sets[choose.below(static_cast<unsigned>(sets.size()))];
  Presenter presenter = start.presenter;
  const TerminalCaps& caps = presenter.caps();
  emulator::EmulatedTerminal terminal;
  terminal.feed(start.bytes);
  console::Screen screen;
  std::string bytes;
  for (int frame = 1; !choose.exhausted() && frame <= kFrames; ++frame) {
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
