#pragma once
// Code page 866, a Cyrillic code page: the screen's character set. Game texts are
// written in UTF-8 in the sources and turned into code-page bytes at compile
// time with the _cp866 literal, so no conversion ever runs per cell.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/utf8.h"

namespace console::cp866 {

// Unicode code point of every byte. 0x00 shows as a blank; 0x01-0x1F and
// 0x7F are the PC glyphs, never control codes.
// clang-format off
inline constexpr std::array<char32_t, 256> kToUnicode = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 0x80-0x9F: А-Я
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    // 0xA0-0xAF: а-п
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    // 0xB0-0xDF: shades, box drawing and blocks
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0-0xEF: р-я
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    // 0xF0-0xFF
    U'Ё', U'ё', U'Є', U'є', U'Ї', U'ї', U'Ў', U'ў',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u2116', U'\u00A4', U'\u25A0', U'\u00A0',
};
// clang-format on

// The byte for a code point, or -1 when the code page cannot hold it.
// Only printable characters (code 32 and up) are looked up: the glyphs of
// 0x01-0x1F are never typed text.
constexpr int fromUnicode(char32_t cp) {
  if (cp < 0x80) return cp >= 0x20 ? static_cast<int>(cp) : -1;
  if (cp >= U'А' && cp <= U'п') return static_cast<int>(cp - U'А') + 0x80;
  if (cp >= U'р' && cp <= U'я') return static_cast<int>(cp - U'р') + 0xE0;
  for (int b = 0xB0; b < 256; ++b) {
    if (kToUnicode[static_cast<std::size_t>(b)] == cp) return b;
  }
  if (cp == U'\u2302') return 0x7F;
  return -1;
}

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t k = 0; k < N; ++k) bytes[k] = s[k];
  }
  consteval std::string_view view() const { return {bytes, N - 1}; }
};

// The code points of a literal; any malformed UTF-8 in it stops the build.
template <Utf8Literal S>
consteval std::size_t encodedLength() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < S.view().size(); ++n) {
    const utf8::Decoded d = utf8::decodeFirst(S.view().substr(i));
    if (d.status != utf8::Status::Complete) throw "malformed UTF-8 in a game text";
    i += d.length;
  }
  return n;
}

template <Utf8Literal S>
struct Encoded {
  static constexpr std::array<char, encodedLength<S>() + 1> bytes = [] {
    std::array<char, encodedLength<S>() + 1> out{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < S.view().size();) {
      const utf8::Decoded d = utf8::decodeFirst(S.view().substr(i));
      int b = fromUnicode(d.codePoint);
      if (b < 0) throw "a game text holds a character outside the code page";
      out[n++] = static_cast<char>(b);
      i += d.length;
    }
    return out;
  }();
};

}  // namespace console::cp866

namespace console::literals {
// "команда"_cp866: the code-page bytes of a UTF-8 literal, made at compile time.
template <cp866::Utf8Literal S>
constexpr std::string_view operator""_cp866() {
  return {cp866::Encoded<S>::bytes.data(), cp866::Encoded<S>::bytes.size() - 1};
}
}  // namespace console::literals
