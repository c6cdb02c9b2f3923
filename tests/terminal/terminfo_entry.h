#pragma once
// Loads an entry of this machine's terminfo database for a test; the test
// is skipped where the entry is not installed.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal_caps.h"

namespace terminal::testing {

// `colorTerm` is the COLORTERM variable; nothing else of the environment is set.
inline std::optional<TerminalCaps> terminfoEntry(std::string_view term, std::string_view colorTerm = {}) {
  TerminalEnvironment env{std::string{term}, {}};
  if (!colorTerm.empty()) env.variables.emplace("COLORTERM", colorTerm);
  std::string error;
  return loadTerminalCaps(env, error);
}

}  // namespace terminal::testing

#define LOAD_ENTRY_OR_SKIP(var, ...)                                               \
  auto var##Loaded = ::terminal::testing::terminfoEntry(__VA_ARGS__);              \
  if (!var##Loaded) GTEST_SKIP() << "terminfo entry not installed: " #__VA_ARGS__; \
  ::terminal::TerminalCaps& var = *var##Loaded
