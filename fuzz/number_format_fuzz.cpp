// The text of numbers and the conversion of typed numbers, each against the
// C library as the reference.
//
// The first four input bytes are a float: formatNumber must give the text
// that the C library's exact decimal digits of it give under the rounding
// rule (the eighth significant digit, 5 or more, rounds up); the line
// reader must read that text back as the C library does. The first two
// bytes are also a 16-bit integer, whose text must be that of the same
// value as a float. All the bytes are then read as a typed number line,
// which must be taken exactly when the C library takes all of it, and give
// the same value.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/format_number.h"
#include "console/line_conversion.h"
#include "console/line_input.h"
#include "console/screen.h"

namespace {

using console::LineInput;
using console::Screen;
using console::Text;

void check(bool holds) {
  if (!holds) std::abort();
}

// The expected text of a finite float, built from the C library's digits.
Text expectedText(float value) {
  Text text(1, value < 0 ? '-' : ' ');
  if (value == 0) return text + '0';
  // A float's exact decimal value has at most 112 significant digits.
  char exact[160];
  std::snprintf(exact, sizeof exact, "%.120e", std::fabs(static_cast<double>(value)));
  std::string digits(1, exact[0]);
  digits.append(exact + 2, 120);
  int leading = std::atoi(std::strchr(exact, 'e') + 1);

  std::string kept = digits.substr(0, 7);
  if (digits[7] >= '5') {
    int k = 6;
    while (k >= 0 && kept[static_cast<std::size_t>(k)] == '9') kept[static_cast<std::size_t>(k--)] = '0';
    if (k >= 0) {
      ++kept[static_cast<std::size_t>(k)];
    } else {
      kept = "1";
      ++leading;
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  const int n = static_cast<int>(kept.size());
  const int e = leading - (n - 1);

  if (e > 7 || e < -7 || n + e > 7) {
    text += kept[0];
    if (n > 1) text += "." + kept.substr(1);
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", leading < 0 ? '-' : '+', std::abs(leading));
    return text + exponent;
  }
  const int before = n + e;
  if (before > 0) {
    text += kept.substr(0, static_cast<std::size_t>(std::min(before, n)));
    if (before > n) text.append(static_cast<std::size_t>(before - n), '0');
    if (n > before) text += "." + kept.substr(static_cast<std::size_t>(before));
  } else {
    text += '.';
    text.append(static_cast<std::size_t>(-before), '0');
    text += kept;
  }
  return text;
}

// What the C library makes of a line in the reader's alphabet: blanks
// dropped, D read as E. Lines with other characters are not compared.
struct Reference {
  bool compared = false;
  bool taken = false;
  bool overflow = false;
  float value = 0;
};

Reference referenceOf(std::string_view line) {
  Reference ref;
  std::string s;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (std::strchr("0123456789+-.eEdD", c) == nullptr || c == '\0') return ref;
    s += (c == 'd' || c == 'D') ? 'e' : c;
  }
  ref.compared = true;
  if (s.empty()) {
    ref.taken = true;
    return ref;
  }
  char* end = nullptr;
  errno = 0;
  ref.value = std::strtof(s.c_str(), &end);
  ref.taken = end == s.c_str() + s.size();
  ref.overflow = ref.taken && std::isinf(ref.value);
  return ref;
}

void checkLine(std::string_view line) {
  const auto result = console::parseNumber(line);
  if (result.error == console::NumberError::None) check(std::isfinite(result.value));
  const Reference ref = referenceOf(line);
  if (!ref.compared) return;
  if (!ref.taken) {
    check(result.error == console::NumberError::Invalid);
  } else if (ref.overflow) {
    check(result.error == console::NumberError::Overflow);
  } else {
    check(result.error == console::NumberError::None);
    check(result.value == ref.value);
  }
}

void checkFloat(float value) {
  const Text text = console::formatNumber(value);
  if (!std::isfinite(value)) return;
  check(text == expectedText(value));
  checkLine(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 2) {
    std::int16_t whole;
    std::memcpy(&whole, data, sizeof whole);
    check(console::formatNumber(whole) == console::formatNumber(static_cast<float>(whole)));
  }
  if (size >= 4) {
    float value;
    std::memcpy(&value, data, sizeof value);
    checkFloat(value);
    checkFloat(-value);
  }
  checkLine(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
