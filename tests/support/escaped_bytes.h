#pragma once
// Bytes spelled out for a failure message: Esc as \e, other control and
// non-ASCII bytes as \xNN, so that two terminal streams can be told apart.

#include <cstdio>
#include <string>
#include <string_view>

namespace console::testing {

inline std::string escapedBytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b < 0x20 || b >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace console::testing
