#include "console/decimal_float.h"

#include <charconv>
#if __has_include(<version>)
#include <version>
#endif

// The library says itself whether it has the floating-point from_chars: the
// feature macro is set only once to_chars and from_chars are both complete.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define LESO_FLOAT_FROM_CHARS 1
#else
#include <cerrno>
#include <cstdlib>
#include <string>
#define LESO_FLOAT_FROM_CHARS 0
#endif

namespace console {

#if LESO_FLOAT_FROM_CHARS

DecimalFloat parseDecimalFloat(std::string_view text) {
  DecimalFloat result;
  const char* first = text.data();
  auto [end, ec] = std::from_chars(first, first + text.size(), result.value, std::chars_format::general);
  result.used = static_cast<std::size_t>(end - first);
  result.error = ec;
  return result;
}

#else

// The older library: the C library's strtof, which rounds the same way. The
// page runs in the C locale, so the point is always '.'.
DecimalFloat parseDecimalFloat(std::string_view text) {
  DecimalFloat result;
  if (text.empty()) {
    result.error = std::errc::invalid_argument;
    return result;
  }
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const float parsed = std::strtof(copy.c_str(), &end);
  result.used = static_cast<std::size_t>(end - copy.c_str());
  if (result.used == 0) {
    result.error = std::errc::invalid_argument;
  } else if (errno == ERANGE) {
    result.error = std::errc::result_out_of_range;
  } else {
    result.value = parsed;
  }
  return result;
}

#endif

}  // namespace console
