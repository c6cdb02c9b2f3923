// The text of a number: a sign character and up to seven significant digits,
// rounded from the exact decimal value of the single-precision number.

#include <array>
#include <cstdint>
#include <cstdlib>

#include "console/bit_cast.h"
#include "console/format_number.h"

namespace console {

namespace {

// A float's exact value as decimal digits: value = digits × 10^shift.
// The longest expansion, of the smallest subnormal, has 105 digits.
struct ExactDecimal {
  std::array<char, 128> digits{};
  int length = 0;
  int shift = 0;
};

// An unsigned integer wide enough for a float's mantissa times 5^149 or
// times 2^104 (both under 384 bits), least significant limb first.
class WideNumber {
 public:
  explicit WideNumber(std::uint32_t value) {
    limbs_[0] = value;
    used_ = value != 0 ? 1 : 0;
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_[used_++] = static_cast<std::uint32_t>(carry);
  }

  void multiplyByPowerOf(std::uint32_t base, int exponent, std::uint32_t bigStep, int stepExponent) {
    for (; exponent >= stepExponent; exponent -= stepExponent) multiply(bigStep);
    for (; exponent > 0; --exponent) multiply(base);
  }

  // Divides in place and returns the remainder.
  std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = used_ - 1; i >= 0; --i) {
      const std::uint64_t part = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;
    return static_cast<std::uint32_t>(remainder);
  }

  bool isZero() const { return used_ == 0; }

 private:
  std::array<std::uint32_t, 13> limbs_{};
  int used_ = 0;
};

// Only for a finite, non-zero magnitude.
ExactDecimal exactDecimal(std::uint32_t bits) {
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t mantissa = bits & 0x7FFFFF;
  int binaryExponent = -149;
  if (biased != 0) {
    mantissa |= 0x800000;
    binaryExponent = biased - 150;
  }
  while ((mantissa & 1) == 0 && binaryExponent < 0) {
    mantissa >>= 1;
    ++binaryExponent;
  }

  // m × 2^-k = m × 5^k × 10^-k keeps everything in whole numbers.
  WideNumber whole(mantissa);
  ExactDecimal out;
  if (binaryExponent >= 0) {
    whole.multiplyByPowerOf(2, binaryExponent, 1u << 31, 31);
  } else {
    whole.multiplyByPowerOf(5, -binaryExponent, 1220703125u, 13);  // 5^13
    out.shift = binaryExponent;
  }

  // Nine digits at a time, least significant first, then reversed.
  std::array<char, 128> reversed{};
  int count = 0;
  while (!whole.isZero()) {
    std::uint32_t chunk = whole.divide(1000000000u);
    for (int k = 0; k < 9; ++k) {
      reversed[static_cast<std::size_t>(count++)] = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
  }
  while (count > 1 && reversed[static_cast<std::size_t>(count - 1)] == '0') --count;
  for (int k = 0; k < count; ++k) {
    out.digits[static_cast<std::size_t>(k)] = reversed[static_cast<std::size_t>(count - 1 - k)];
  }
  out.length = count;
  return out;
}

// The kept digits d1..dn and the power of ten e of dn.
struct Rounded {
  std::array<char, 7> digits{'0'};
  int count = 1;
  int exponent = 0;
};

Rounded roundToSevenDigits(const ExactDecimal& exact) {
  Rounded out;
  out.count = exact.length < 7 ? exact.length : 7;
  for (int k = 0; k < out.count; ++k) {
    out.digits[static_cast<std::size_t>(k)] = exact.digits[static_cast<std::size_t>(k)];
  }
  int leadingPower = exact.length - 1 + exact.shift;

  if (exact.length > 7 && exact.digits[7] >= '5') {
    int k = 6;
    while (k >= 0 && out.digits[static_cast<std::size_t>(k)] == '9') {
      out.digits[static_cast<std::size_t>(k)] = '0';
      --k;
    }
    if (k >= 0) {
      ++out.digits[static_cast<std::size_t>(k)];
    } else {
      out.digits[0] = '1';
      out.count = 1;
      ++leadingPower;
    }
  }
  while (out.count > 1 && out.digits[static_cast<std::size_t>(out.count - 1)] == '0') --out.count;
  out.exponent = leadingPower - (out.count - 1);
  return out;
}

void appendScientific(Text& text, const Rounded& r) {
  text += r.digits[0];
  if (r.count > 1) {
    text += '.';
    text.append(r.digits.data() + 1, static_cast<std::size_t>(r.count - 1));
  }
  const int power = r.count - 1 + r.exponent;
  text += 'E';
  text += power < 0 ? '-' : '+';
  const int magnitude = std::abs(power);
  if (magnitude >= 100) text += static_cast<char>('0' + magnitude / 100);
  text += static_cast<char>('0' + magnitude / 10 % 10);
  text += static_cast<char>('0' + magnitude % 10);
}

void appendFixed(Text& text, const Rounded& r) {
  const int before = r.count + r.exponent;  // digits before the point
  if (before > 0) {
    const int taken = before < r.count ? before : r.count;
    text.append(r.digits.data(), static_cast<std::size_t>(taken));
    if (before > r.count) text.append(static_cast<std::size_t>(before - r.count), '0');
    if (r.count > before) {
      text += '.';
      text.append(r.digits.data() + before, static_cast<std::size_t>(r.count - before));
    }
  } else {
    text += '.';
    text.append(static_cast<std::size_t>(-before), '0');
    text.append(r.digits.data(), static_cast<std::size_t>(r.count));
  }
}

}  // namespace

Text formatNumber(float value) {
  const auto bits = bitCast<std::uint32_t>(value);
  const bool negative = value < 0;  // -0 is not negative
  Text text(1, negative ? '-' : ' ');

  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  if (magnitude == 0) return text + '0';
  if (magnitude >= 0x7F800000) {
    // No arithmetic of the program reaches these; they get a readable text.
    return text + (magnitude > 0x7F800000 ? "NAN" : "INF");
  }

  const Rounded rounded = roundToSevenDigits(exactDecimal(magnitude));
  const int e = rounded.exponent;
  if (e > 7 || e < -7 || rounded.count + e > 7) {
    appendScientific(text, rounded);
  } else {
    appendFixed(text, rounded);
  }
  return text;
}

Text formatNumber(std::int16_t value) {
  int magnitude = value < 0 ? -int{value} : int{value};
  std::array<char, 5> reversed{};
  int count = 0;
  do {
    reversed[static_cast<std::size_t>(count++)] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  Text text(1, value < 0 ? '-' : ' ');
  while (count > 0) text += reversed[static_cast<std::size_t>(--count)];
  return text;
}

}  // namespace console
