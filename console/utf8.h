#pragma once
// The one UTF-8 codec of the program: it alone decides what valid UTF-8 is.
// Valid means the shortest form of a code point up to U+10FFFF that is no
// surrogate; overlong forms, surrogates, stray continuation bytes, bytes that
// never occur (C0, C1, F5-FF) and sequences cut short are malformed. Everything
// is constexpr, so the compile-time text literals use it as well.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console::utf8 {

enum class Status : std::uint8_t {
  Complete,   // `length` bytes make `codePoint`
  Truncated,  // a valid start that the bytes end too early; `length` bytes are there
  Malformed,  // the first byte starts no valid character; `length` is 1
};

struct Decoded {
  Status status = Status::Malformed;
  std::uint8_t length = 1;
  char32_t codePoint = 0;
};

// True for a byte that can begin a valid character: ASCII or a lead byte.
// After a malformed byte, a reader resumes at the next such byte.
constexpr bool startsCharacter(unsigned char b) { return b < 0x80 || (b >= 0xC2 && b <= 0xF4); }

// Decodes the character at the start of `bytes`, which must not be empty.
constexpr Decoded decodeFirst(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Status::Complete, 1, lead};
  if (!startsCharacter(lead)) return {};

  std::uint8_t length = 4;
  char32_t cp = lead & 0x07;
  if (lead < 0xE0) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead < 0xF0) {
    length = 3;
    cp = lead & 0x0F;
  }
  // The second byte's range is what rules out overlong forms (E0, F0),
  // surrogates (ED) and code points past U+10FFFF (F4).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;

  for (std::uint8_t k = 1; k < length; ++k) {
    if (k >= bytes.size()) return {Status::Truncated, k, 0};
    const auto b = static_cast<unsigned char>(bytes[k]);
    if (b < low || b > high) return {};
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {Status::Complete, length, cp};
}

// The number of characters of a text, a malformed byte or a cut-off end
// counting as one character each, as a terminal shows them.
constexpr std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const Decoded d = decodeFirst(text.substr(i));
    i += d.status == Status::Malformed ? 1 : d.length;
  }
  return count;
}

// The bytes of the first `count` characters of a text, counted as above.
constexpr std::string_view firstCharacters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t n = 0; n < count && end < text.size(); ++n) {
    const Decoded d = decodeFirst(text.substr(end));
    end += d.status == Status::Malformed ? 1 : d.length;
  }
  return text.substr(0, end);
}

struct Encoded {
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// The shortest form of a code point; a surrogate or a value past U+10FFFF
// has none and comes out empty.
constexpr Encoded encode(char32_t cp) {
  Encoded out;
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return out;
  auto put = [&out](char32_t value) { out.bytes[out.size++] = static_cast<char>(value); };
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

}  // namespace console::utf8
