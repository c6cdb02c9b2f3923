#pragma once
// The UTF-8 form of every code-page byte, worked out once at compile time,
// so that a cell costs one table look-up. The PC glyphs of 0x01-0x1F and
// 0x7F come out as their pictures, never as control bytes.

#include <array>
#include <cstdint>
#include <string_view>

#include "console/cp866.h"
#include "console/utf8.h"

namespace console::glyphs {

inline constexpr std::array<utf8::Encoded, 256> kUtf8 = [] {
  std::array<utf8::Encoded, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) table[b] = utf8::encode(cp866::kToUnicode[b]);
  return table;
}();

constexpr std::string_view utf8Of(std::uint8_t ch) { return kUtf8[ch].view(); }

// Cells of these characters show nothing but their background.
constexpr bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

}  // namespace console::glyphs
