// Arbitrary terminfo capabilities through the interpretation of an entry,
// and the caps it gives through the presenter. The input's first four bytes
// hold the entry's flags, its colour count, the emulator variables set and
// whether TERM names a multiplexer; the rest is split on NUL bytes into the
// string capabilities, in the order of kNames (an empty one is left out).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "console/screen.h"
#include "terminal/presenter.h"
#include "terminal/terminal_caps.h"

namespace {

using namespace terminal;

constexpr const char* kNames[] = {
    "cup",  "setaf", "setab", "sgr0", "bold",  "blink", "cuf",  "cuf1",  "cub",   "cub1",  "cuu",
    "cuu1", "cud",   "cud1",  "cr",   "civis", "cnorm", "Ss",   "Se",    "smcup", "rmcup", "clear",
    "bel",  "rmam",  "smam",  "ich",  "ich1",  "smir",  "rmir", "kcub1", "kLFT5", "kf1",
};
constexpr const char* kFlags[] = {"am", "xenl", "RGB", "Tc"};
constexpr int kColorCounts[] = {-1, 0, 2, 8, 16, 88, 256, 0x7FFF, 0x1000000};

struct Variable {
  const char* name;
  const char* value;
};
constexpr Variable kVariables[] = {
    {"COLORTERM", "truecolor"}, {"XTERM_VERSION", "XTerm(379)"},    {"VTE_VERSION", "5202"},  {"VTE_VERSION", "x"},
    {"TMUX", "/tmp/tmux"},      {"TERM_PROGRAM", "Apple_Terminal"}, {"KITTY_WINDOW_ID", "1"}, {"STY", "1.pts"},
};

void check(bool holds) {
  if (!holds) std::abort();
}

bool onlyParameters(const std::string& s) { return s.find_first_not_of("0123456789;:") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view head = input.substr(0, 4);
  std::string_view rest = input.substr(head.size());

  TerminfoEntry entry;
  entry.name = "fuzzed";
  TerminalEnvironment env;
  auto byte = [&head](std::size_t i) { return i < head.size() ? static_cast<unsigned char>(head[i]) : 0u; };
  for (std::size_t i = 0; i < std::size(kFlags); ++i) {
    if (byte(0) & (1u << i)) entry.flags.emplace(kFlags[i]);
  }
  int colors = kColorCounts[byte(1) % std::size(kColorCounts)];
  if (colors >= 0) entry.numbers.emplace("colors", colors);
  for (std::size_t i = 0; i < std::size(kVariables); ++i) {
    if (byte(2) & (1u << i)) env.variables.emplace(kVariables[i].name, kVariables[i].value);
  }
  env.term = byte(3) & 1 ? "screen" : "xterm";

  for (const char* name : kNames) {
    if (rest.empty()) break;
    std::size_t cut = rest.find('\0');
    std::string_view value = rest.substr(0, cut);
    if (!value.empty()) entry.strings.emplace(name, std::string{value});
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
  }

  std::string error;
  auto caps = interpretTerminfoEntry(entry, env, error);
  if (!caps) {
    check(!error.empty());
    return 0;
  }
  check(caps->cursorTo(console::Screen::kRows, console::Screen::kCols) == caps->addressOf(24, 79));
  check(caps->cursorRight.size() == static_cast<std::size_t>(console::Screen::kCols));
  check(caps->cursorUp.size() == static_cast<std::size_t>(console::Screen::kRows));
  for (std::size_t i = 0; i < 16; ++i) {
    check((caps->foregroundColor[i] == TerminalCaps::kNoColor) == (caps->colorMode == ColorMode::Mono));
  }
  if (const auto* sgr = std::get_if<SgrParameters>(&caps->attributeCodes)) {
    for (const auto& s : sgr->foreground) check(onlyParameters(s));
    for (const auto& s : sgr->background) check(onlyParameters(s));
    check(onlyParameters(sgr->bold) && onlyParameters(sgr->blink));
  }

  // Whatever the strings, the presenter writes a frame and a change.
  Presenter presenter(*caps);
  console::Screen screen;
  screen.locate(25, 79);
  screen.setColor(30);
  screen.print("ab", false);
  screen.setCursorVisible(true);
  std::string out;
  presenter.present(screen, out);
  screen.locate(12, 40);
  screen.setColor(6);
  screen.print("x", false);
  presenter.present(screen, out);
  return 0;
}
