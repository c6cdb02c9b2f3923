// What one step of the player costs: the bytes written to the terminal and
// the CPU time of the whole turn, from the line read to the update of the
// terminal. A scripted player walks out of the start house and then to and
// fro in the open field; every key read brings a presenter up to date, as
// the real console does, and the presenter's output is counted instead of
// written.
//
//   build/bench/turn_bench [rounds]
//   build/bench/turn_bench --steps N   one walk of N steps on xterm-256color,
//                                      for bench/step_cost.py under callgrind
//
// Prints, per terminal type, the bytes of a step turn (typing included: the
// echo of the letter, its removal, the moved "@", the counter digits, the
// cursor's return) and the CPU time of the turn; then the bytes of a visit
// to the help screen and back.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "console/screen.h"

#include "game/quiet_play.h"
#include "terminal/presenter.h"
#include "terminal/terminal_caps.h"

namespace {

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Keys of the scripted player; marks where each step turn begins and ends.
class MeasuringKeys final : public console::KeySource {
 public:
  MeasuringKeys(const console::Screen& screen, terminal::Presenter& presenter, std::vector<std::string> lines,
                std::size_t firstMeasured)
      : screen_(screen), presenter_(presenter), lines_(std::move(lines)), firstMeasured_(firstMeasured) {}

  console::Key readKey() override {
    // The turn of the previous line ends with this update of the terminal.
    out_.clear();
    presenter_.present(screen_, out_);
    if (turnOpen_) {
      turnCpu_.push_back(threadCpuSeconds() - turnStart_);
      turnOpen_ = false;
    }
    if (measuring()) turnBytes_.back() += out_.size();

    if (line_ >= lines_.size()) return {console::KeyCode::EndOfInput, 0};
    const std::string& text = lines_[line_];
    if (pos_ < text.size()) return console::charKey(static_cast<std::uint8_t>(text[pos_++]));
    // Enter: the turn begins when the line is handed over.
    ++line_;
    pos_ = 0;
    if (line_ - 1 >= firstMeasured_) {
      turnOpen_ = true;
      turnStart_ = threadCpuSeconds();
    }
    // Bytes are counted from one Enter to the next: the update after a turn
    // and the echo of the next letter make one step's worth.
    if (line_ >= firstMeasured_) turnBytes_.push_back(0);
    return {console::KeyCode::Enter, 0};
  }
  void discardTypeahead() override {}
  void beep() override {}

  const std::vector<std::size_t>& turnBytes() const { return turnBytes_; }
  const std::vector<double>& turnCpu() const { return turnCpu_; }

 private:
  bool measuring() const { return !turnBytes_.empty(); }

  const console::Screen& screen_;
  terminal::Presenter& presenter_;
  std::vector<std::string> lines_;
  std::size_t firstMeasured_;
  std::size_t line_ = 0;
  std::size_t pos_ = 0;
  std::string out_;
  bool turnOpen_ = false;
  double turnStart_ = 0;
  std::vector<std::size_t> turnBytes_;
  std::vector<double> turnCpu_;
};

struct Figures {
  double bytesMean = 0;
  std::size_t bytesMin = 0, bytesMax = 0;
  double cpuMedianUs = 0;
};

// What each measured turn cost.
struct Turns {
  std::vector<std::size_t> bytes;
  std::vector<double> cpu;
};

// Plays the game on the presenter from these lines until they run out,
// measuring every turn from `firstMeasured` on.
Turns play(const terminal::TerminalCaps& caps, std::vector<std::string> lines, std::size_t firstMeasured) {
  console::Screen screen;
  terminal::Presenter presenter(caps);
  MeasuringKeys keys(screen, presenter, std::move(lines), firstMeasured);
  game::playQuietly(screen, keys);
  return {keys.turnBytes(), keys.turnCpu()};
}

// Title, name, menu; out of the house; down into the field; then `steps`
// to and fro.
std::vector<std::string> walk(int steps) {
  std::vector<std::string> lines = {"", "bench", "n", "w", "d", "d", "d", "s", "s", "s", "s", "s"};
  for (int i = 0; i < steps; ++i) lines.push_back(i % 2 == 0 ? "d" : "a");
  return lines;
}

constexpr std::size_t kFirstStep = 12;  // the line of walk() where the to and fro begins

Figures runOnce(const terminal::TerminalCaps& caps, int steps) {
  const Turns turns = play(caps, walk(steps), kFirstStep);

  Figures f;
  // The last entry holds the last update alone, without a next letter.
  std::vector<std::size_t> bytes(turns.bytes.begin(), turns.bytes.end() - 1);
  std::size_t total = 0;
  f.bytesMin = *std::min_element(bytes.begin(), bytes.end());
  f.bytesMax = *std::max_element(bytes.begin(), bytes.end());
  for (std::size_t b : bytes) total += b;
  f.bytesMean = static_cast<double>(total) / static_cast<double>(bytes.size());
  std::vector<double> cpu = turns.cpu;
  std::sort(cpu.begin(), cpu.end());
  f.cpuMedianUs = cpu[cpu.size() / 2] * 1e6;
  return f;
}

// The bytes of a visit to the help screen from the field: "?" and Enter, the
// help drawn over the map, Enter, the map drawn again.
std::size_t helpVisitBytes(const terminal::TerminalCaps& caps) {
  std::vector<std::string> lines = {"", "bench", "n", "w", "d", "d", "d", "s", "s", "s", "s", "s", "?", ""};
  const std::size_t firstMeasured = lines.size() - 2;
  const Turns turns = play(caps, std::move(lines), firstMeasured);
  std::size_t total = 0;
  for (std::size_t b : turns.bytes) total += b;
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--steps") {
    std::string error;
    auto caps = terminal::loadTerminalCaps({"xterm-256color", {}}, error);
    if (!caps) {
      std::fprintf(stderr, "turn_bench: %s\n", error.c_str());
      return 1;
    }
    const Turns turns = play(*caps, walk(std::max(0, std::atoi(argv[2]))), kFirstStep);
    std::size_t total = 0;
    for (std::size_t b : turns.bytes) total += b;
    std::printf("bytes from the first step on: %zu\n", total);
    return 0;
  }
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int steps = 100;  // well before hunger ends the walk
  std::printf("step turn: typing a letter, Enter, the map redrawn, the terminal updated\n");
  for (const char* term : {"xterm-256color", "tmux-256color", "xterm", "screen"}) {
    std::string error;
    auto caps = terminal::loadTerminalCaps({term, {}}, error);
    if (!caps) {
      std::printf("%-16s skipped: %s\n", term, error.c_str());
      continue;
    }
    Figures best;
    std::vector<double> medians;
    for (int r = 0; r < rounds; ++r) {
      Figures f = runOnce(*caps, steps);
      medians.push_back(f.cpuMedianUs);
      best = f;
    }
    std::sort(medians.begin(), medians.end());
    std::printf("%-16s bytes per step turn: mean %.1f (min %zu, max %zu); CPU per turn: median %.1f us\n", term,
                best.bytesMean, best.bytesMin, best.bytesMax, medians[medians.size() / 2]);
  }
  std::printf("help visit: '?', Enter, the help screen, Enter, the map again\n");
  for (const char* term : {"xterm-256color", "xterm", "linux", "tmux-256color"}) {
    std::string error;
    auto caps = terminal::loadTerminalCaps({term, {}}, error);
    if (!caps) {
      std::printf("%-16s skipped: %s\n", term, error.c_str());
      continue;
    }
    std::printf("%-16s bytes of the help visit: %zu\n", term, helpVisitBytes(*caps));
  }
  return 0;
}
