#pragma once
// The UTF-8 form of every code-page byte, worked out once at compile time,
// so that a cell costs one table look-up. The PC glyphs of 0x01-0x1F and
// 0x7F come out as their pictures, never as control bytes.

#include <array>
#include <cstdint>
#include <string_view>

#include "console/cp866.h"

namespace console::glyphs {

struct Utf8 {
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

constexpr Utf8 encode(char32_t cp) {
  Utf8 out;
  auto put = [&out](unsigned value) { out.bytes[out.size++] = static_cast<char>(value); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
  return out;
}

inline constexpr std::array<Utf8, 256> kUtf8 = [] {
  std::array<Utf8, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) table[b] = encode(cp866::kToUnicode[b]);
  return table;
}();

constexpr std::string_view utf8Of(std::uint8_t ch) { return kUtf8[ch].view(); }

// Cells of these characters show nothing but their background.
constexpr bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

}  // namespace console::glyphs
