#pragma once
// The nearest float to a decimal number in the form the line reader builds
// (digits, a point, an exponent), as std::from_chars gives it, also where
// the C++ library has no floating-point from_chars (the web build's).

#include <string_view>
#include <system_error>

namespace console {

struct DecimalFloat {
  float value = 0;
  std::size_t used = 0;  // characters read
  std::errc error{};     // invalid_argument, or result_out_of_range on overflow and underflow
};

DecimalFloat parseDecimalFloat(std::string_view text);

}  // namespace console
