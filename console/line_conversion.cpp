// The conversions of a finished line into the value a read asked for.

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include "console/line_input.h"

namespace console {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

// The power of ten of the leading digit of |mantissa| x 10^exponent, for a
// mantissa that is not zero: tells an overflow from an underflow.
long leadingPower(std::string_view intDigits, std::string_view fracDigits, long exponent) {
  std::size_t firstInt = intDigits.find_first_not_of('0');
  if (firstInt != std::string_view::npos) {
    return exponent + static_cast<long>(intDigits.size() - firstInt) - 1;
  }
  return exponent - static_cast<long>(fracDigits.find_first_not_of('0')) - 1;
}

// Large enough that no exponent beyond it changes the outcome.
constexpr long kExponentCap = 1'000'000;

}  // namespace

std::optional<Text> LineInput::parseString(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && isSkipped(line[start])) ++start;
  std::string_view rest = line.substr(start);
  if (rest.empty()) return Text{};

  if (rest.front() == '"') {
    std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return Text(rest.substr(1));
    if (rest.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
    return Text(rest.substr(1, close - 1));
  }

  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  std::size_t last = rest.find_last_not_of(' ');
  return Text(rest.substr(0, last + 1));
}

// Sign, digits with at most one point, then an optional exponent letter E or
// D with an optional sign and its digits; blanks anywhere are dropped first.
// Both the digits before the exponent and those of the exponent must hold at
// least one digit.
LineInput::NumberResult LineInput::parseNumber(std::string_view line) {
  std::string s;
  for (char c : line) {
    if (!isSkipped(c)) s.push_back(c);
  }
  if (s.empty()) return {};

  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';

  std::size_t intStart = i;
  i = skipDigits(s, i);
  std::string_view sv = s;
  std::string_view intDigits = sv.substr(intStart, i - intStart);
  std::string_view fracDigits;
  if (i < s.size() && s[i] == '.') {
    std::size_t fracStart = ++i;
    i = skipDigits(s, i);
    fracDigits = sv.substr(fracStart, i - fracStart);
  }
  if (intDigits.empty() && fracDigits.empty()) return {0, NumberError::Invalid};

  bool negativeExponent = false;
  std::string_view expDigits;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    std::size_t expStart = i;
    i = skipDigits(s, i);
    expDigits = sv.substr(expStart, i - expStart);
    if (expDigits.empty()) return {0, NumberError::Invalid};
  }
  if (i != s.size()) return {0, NumberError::Invalid};

  // The plain decimal form that the exact conversion reads.
  std::string decimal = negative ? "-" : "";
  decimal += intDigits.empty() ? std::string_view("0") : intDigits;
  if (!fracDigits.empty()) {
    decimal += '.';
    decimal += fracDigits;
  }
  long exponent = 0;
  if (!expDigits.empty()) {
    decimal += negativeExponent ? "e-" : "e";
    decimal += expDigits;
    for (char c : expDigits) exponent = std::min(exponent * 10 + (c - '0'), kExponentCap);
    if (negativeExponent) exponent = -exponent;
  }

  float value = 0;
  auto [end, ec] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value,
                                   std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    if (leadingPower(intDigits, fracDigits, exponent) > 0) return {0, NumberError::Overflow};
    return {0, NumberError::None};  // too small to hold: zero
  }
  if (ec != std::errc{} || end != decimal.data() + decimal.size()) return {0, NumberError::Invalid};
  if (value == 0) value = 0;  // no negative zero
  return {value, NumberError::None};
}

}  // namespace console
