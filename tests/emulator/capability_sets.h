#pragma once
// The terminals the presenter is checked on: entries of this machine's
// terminfo database in given environments, and a few made from them to
// reach the presenter's rarer paths.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "terminal/terminal_caps.h"

namespace terminal::emulator {

struct CapabilitySet {
  const char* label;
  const char* term;
  std::map<std::string, std::string, std::less<>> variables;
  std::function<void(TerminfoEntry&)> change;  // made to the entry before it is interpreted
};

const std::vector<CapabilitySet>& capabilitySets();

// The caps of a set; nothing, with the reason in `error`, where its entry is
// not installed.
std::optional<TerminalCaps> loadCapabilitySet(const CapabilitySet& set, std::string& error);

}  // namespace terminal::emulator
