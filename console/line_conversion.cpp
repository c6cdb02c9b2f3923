#include "console/line_conversion.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "console/decimal_float.h"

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

// The pieces of a well-formed number: sign, digits before and after the
// point, and the exponent's sign and digits.
struct NumberParts {
  bool negative = false;
  std::string_view intDigits;
  std::string_view fracDigits;
  bool negativeExponent = false;
  std::string_view expDigits;
};

// The line with its blanks, tabs and line feeds dropped: they may stand
// anywhere inside a number.
std::string withoutBlanks(std::string_view line) {
  std::string s;
  for (char c : line) {
    if (!isSkipped(c)) s.push_back(c);
  }
  return s;
}

bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Sign, digits with at most one point, then an optional exponent letter E or
// D with an optional sign and its digits. Both the digits before the
// exponent and those of the exponent must hold at least one digit. None when
// the text has another form.
std::optional<NumberParts> splitNumber(std::string_view s) {
  NumberParts parts;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) parts.negative = s[i++] == '-';

  std::size_t intStart = i;
  i = skipDigits(s, i);
  parts.intDigits = s.substr(intStart, i - intStart);
  if (i < s.size() && s[i] == '.') {
    std::size_t fracStart = ++i;
    i = skipDigits(s, i);
    parts.fracDigits = s.substr(fracStart, i - fracStart);
  }
  if (parts.intDigits.empty() && parts.fracDigits.empty()) return std::nullopt;

  if (i < s.size() && isExponentLetter(s[i])) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) parts.negativeExponent = s[i++] == '-';
    std::size_t expStart = i;
    i = skipDigits(s, i);
    parts.expDigits = s.substr(expStart, i - expStart);
    if (parts.expDigits.empty()) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  return parts;
}

// The nearest single-precision value. Too large is an overflow; too small to
// hold is zero.
NumberResult toFloat(const NumberParts& parts) {
  // The plain decimal form that the exact conversion reads.
  std::string decimal = parts.negative ? "-" : "";
  decimal += parts.intDigits.empty() ? std::string_view("0") : parts.intDigits;
  if (!parts.fracDigits.empty()) {
    decimal += '.';
    decimal += parts.fracDigits;
  }
  long exponent = 0;
  if (!parts.expDigits.empty()) {
    decimal += parts.negativeExponent ? "e-" : "e";
    decimal += parts.expDigits;
    for (char c : parts.expDigits) exponent = std::min(exponent * 10 + (c - '0'), kExponentCap);
    if (parts.negativeExponent) exponent = -exponent;
  }

  const DecimalFloat parsed = parseDecimalFloat(decimal);
  float value = parsed.value;
  if (parsed.error == std::errc::result_out_of_range) {
    if (leadingPower(parts.intDigits, parts.fracDigits, exponent) > 0) return {0, NumberError::Overflow};
    return {0, NumberError::None};
  }
  if (parsed.error != std::errc{} || parsed.used != decimal.size()) return {0, NumberError::Invalid};
  if (value == 0) value = 0;  // no negative zero
  return {value, NumberError::None};
}

}  // namespace

std::optional<Text> parseString(std::string_view line) {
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

NumberResult parseNumber(std::string_view line) {
  const std::string s = withoutBlanks(line);
  if (s.empty()) return {};
  const std::optional<NumberParts> parts = splitNumber(s);
  if (!parts) return {0, NumberError::Invalid};
  return toFloat(*parts);
}

}  // namespace console
