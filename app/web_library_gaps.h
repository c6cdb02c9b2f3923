#pragma once
// Fills two gaps of the older C++ library that the web build's compiler
// ships with: std::bit_cast and std::from_chars for float. Included ahead
// of every source of the web build only; with a complete library it adds
// nothing.

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

// A decimal number in the form the line reader builds (digits, a point, an
// exponent): the nearest float, or result_out_of_range where it overflows
// or underflows, as the full library reports.
inline from_chars_result from_chars(const char* first, const char* last, float& value, chars_format) {
  std::string text(first, last);
  if (text.empty()) return {first, errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  float parsed = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc{}};
}

}  // namespace std

#endif
