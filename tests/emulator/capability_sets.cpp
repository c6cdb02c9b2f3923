/*
 * Lists the terminals to check against and turns a chosen one into caps. Loading reads the set's
 * terminfo entry, applies the set's change if it has one, and then interprets the entry together
 * with the set's environment variables, so a change acts as if the database had held it.
 */
#include "tests/emulator/capability_sets.h"

namespace terminal::emulator {

const std::vector<CapabilitySet>& capabilitySets() {
  static const std::vector<CapabilitySet> sets = {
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
      {"ansi with insert mode only",
       "ansi",
       {},
       [](TerminfoEntry& e) {
         // With ich gone, inserting is left to switching insert mode on and off through smir and
         // rmir.
         e.strings.erase("ich");
         e.strings["smir"] = "\x1b[4h";
         e.strings["rmir"] = "\x1b[4l";
       }},
      {"xterm, colour strings of two sequences",
       "xterm",
       {},
       [](TerminfoEntry& e) {
         // Each value holds two complete escape sequences, the colour and then underline off, so
         // code that expects a single sequence per string is put to the test.
         e.strings["setaf"] = "\x1b[3%p1%dm\x1b[24m";
         e.strings["setab"] = "\x1b[4%p1%dm\x1b[24m";
       }},
  };
  return sets;
}

std::optional<TerminalCaps> loadCapabilitySet(const CapabilitySet& set, std::string& error) {
  auto entry = readTerminfoEntry(set.term, error);
  if (!entry) return std::nullopt;
  // A set made with nullptr has an empty function, and calling that would throw.
  if (set.change) set.change(*entry);
  return interpretTerminfoEntry(*entry, TerminalEnvironment{set.term, set.variables}, error);
}

}  // namespace terminal::emulator
