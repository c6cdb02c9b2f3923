/*
 * Picks the one table row that describes the terminal, by testing the environment against the rows
 * from top to bottom and stopping at the first that fits. Row order is therefore part of the
 * logic: a general row placed above a specific one would hide it. The list of variable names is
 * derived from the same table at compile time, so a new row extends both the lookup and the list.
 * Nothing here changes at run time, and the references and views handed out point into static
 * data.
 */
#include "terminal/emulator_table.h"

#include <charconv>

namespace terminal {

namespace {

using enum ColorMode;

// First match wins: multiplexers and the console before everything their
// environment may have inherited, versions from the newest down.
constexpr Emulator kEmulators[] = {
    // name            TERM            variable               value           version colours  shape  asks  colour own
    {"tmux", "tmux", {}, {}, 0, Mono, false, false, false, true},
    {"tmux", {}, "TMUX", {}, 0, Mono, false, false, false, true},
    {"GNU screen", "screen", {}, {}, 0, Mono, false, false, false, true},
    {"GNU screen", {}, "STY", {}, 0, Mono, false, false, false, true},
    {"Linux console", "linux", {}, {}, 0, Mono, false, false, false, true},
    {"kitty", "xterm-kitty", {}, {}, 0, TrueColor, true, true, true, false},
    {"kitty", {}, "KITTY_WINDOW_ID", {}, 0, TrueColor, true, true, true, false},
    {"konsole", {}, "KONSOLE_VERSION", {}, 0, TrueColor, true, false, true, false},
    {"alacritty", {}, "ALACRITTY_WINDOW_ID", {}, 0, TrueColor, true, false, true, false},
    {"alacritty", {}, "ALACRITTY_LOG", {}, 0, TrueColor, true, false, true, false},
    {"Windows Terminal", {}, "WT_SESSION", {}, 0, TrueColor, true, false, true, false},
    {"iTerm2", {}, "TERM_PROGRAM", "iTerm.app", 0, TrueColor, true, false, true, false},
    {"WezTerm", {}, "TERM_PROGRAM", "WezTerm", 0, TrueColor, true, false, true, false},
    {"VS Code", {}, "TERM_PROGRAM", "vscode", 0, TrueColor, true, false, true, false},
    {"ghostty", {}, "TERM_PROGRAM", "ghostty", 0, TrueColor, true, false, true, false},
    {"Apple Terminal", {}, "TERM_PROGRAM", "Apple_Terminal", 0, Indexed256, false, false, false, false},
    {"xterm", {}, "XTERM_VERSION", {}, 0, Indexed256, true, true, true, false},
    {"mlterm", {}, "MLTERM", {}, 0, Indexed256, false, false, false, false},
    // VTE: exact RGB from 0.36, the cursor shape from 0.40.
    {"VTE", {}, "VTE_VERSION", {}, 4000, TrueColor, true, true, true, false},
    {"VTE", {}, "VTE_VERSION", {}, 3600, TrueColor, false, false, true, false},
    {"VTE", {}, "VTE_VERSION", {}, 1, Indexed256, false, false, true, false},
    // rxvt answers no cursor colour question, and ignores the reset.
    {"rxvt", "rxvt", {}, {}, 0, Mono, false, false, false, false},
    // An emulator that says nothing of itself but takes xterm's sequences.
    {"xterm-like", "xterm", {}, {}, 0, Mono, false, true, true, false},
};
constexpr Emulator kUnknown{"unknown", {}, {}, {}, 0, Mono, false, false, false, false};

// The array has room for one name per row, the upper bound, and the count tells how many slots are
// filled. Names repeated across rows are kept once, in table order: the three VTE rows yield a
// single VTE_VERSION.
constexpr auto kVariables = [] {
  std::array<std::string_view, std::size(kEmulators)> names{};
  std::size_t count = 0;
  for (const Emulator& e : kEmulators) {
    if (e.variable.empty()) continue;
    bool known = false;
    for (std::size_t i = 0; i < count; ++i) known = known || names[i] == e.variable;
    if (!known) names[count++] = e.variable;
  }
  return std::pair{names, count};
}();

// A row with a TERM prefix is decided by that alone. Otherwise an exact value is checked before a
// minimum version, and a row with neither needs only the variable to be present.
bool matches(const Emulator& e, const TerminalEnvironment& env) {
  if (!e.termPrefix.empty()) return std::string_view{env.term}.starts_with(e.termPrefix);
  auto value = env.get(e.variable);
  if (!value) return false;
  if (!e.value.empty()) return *value == e.value;
  if (e.minVersion > 0) {
    int version = 0;
    // Parsing stops at the first non-digit, while text without a leading number or too large for
    // an int fails the row. For VTE_VERSION=3804 the 4000 row fails and the 3600 row matches,
    // giving TrueColor without the cursor shape.
    auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), version);
    return error == std::errc{} && end != value->data() && version >= e.minVersion;
  }
  return true;
}

}  // namespace

const Emulator& identifyEmulator(const TerminalEnvironment& environment) {
  for (const Emulator& e : kEmulators) {
    if (matches(e, environment)) return e;
  }
  return kUnknown;
}

// Only the filled part is exposed, since the slots after it are empty names.
std::span<const std::string_view> emulatorVariables() { return {kVariables.first.data(), kVariables.second}; }

}  // namespace terminal
