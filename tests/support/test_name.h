// A parameterised case's name in the test list: the case's own words, so
// that ctest and GoogleTest show "answer_yes", not an index or raw bytes.

#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// Letters and digits as they are, anything else as '_'; "empty" for nothing.
inline std::string testName(std::string_view words) {
  if (words.empty()) return "empty";
  std::string name;
  for (const char c : words) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace testing_support
