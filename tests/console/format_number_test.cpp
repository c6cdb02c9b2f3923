/*
 * Pins down the text of numbers digit by digit: the sign or blank in front, at most seven
 * significant digits, and the choice between fixed and scientific form. Single-precision cases
 * share one table row type and one checking helper, grouped by the rule they exercise; 16-bit
 * integers and non-finite values have their own tests. In the case notes, n is the count of digits
 * left once trailing zeros are dropped, and e the power of ten that scales them as a whole number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "console/format_number.h"

namespace {

struct FloatCase {
  float value;
  const char* expected;
  const char* why;
};

// The hexadecimal form shows the exact single on failure, where default output could print two
// neighbouring values alike.
void expectFormats(const FloatCase& c) {
  EXPECT_EQ(console::formatNumber(c.value), c.expected)
      << "value " << std::hexfloat << c.value << std::defaultfloat << " (" << c.why << ")";
}

TEST(FormatNumber, WholeNumbersInFixedForm) {
  const FloatCase cases[] = {
      {0.0f, " 0", "zero"},
      {-0.0f, " 0", "negative zero is not negative"},
      {2.0f, " 2", "nothing after the digits"},
      {10.0f, " 10", "trailing zero of a whole number is kept"},
      {-2.0f, "-2", "minus takes the place of the blank"},
      {150.0f, " 150", "zeros up to the point"},
      {1234567.0f, " 1234567", "seven digits"},
      {9999999.0f, " 9999999", "largest seven-digit whole number"},
      {-1234567.0f, "-1234567", "negative seven digits"},
  };
  for (const auto& c : cases) expectFormats(c);
}

// Digits past the seventh are rounded away, which hides the error of the binary value. For
// 0.0001234 the digits are 1234 with e = -7, the lowest power that still gives fixed form.
TEST(FormatNumber, FractionsInFixedForm) {
  const FloatCase cases[] = {
      {0.5f, " .5", "no zero before the point"},
      {1.5f, " 1.5", "digits on both sides"},
      {-0.25f, "-.25", "negative fraction"},
      {0.1f, " .1", "0.1 as a single is 0.10000000149..."},
      {0.0000001f, " .0000001", "e = -7 is still fixed"},
      {0.0001234f, " .0001234", "k < 0: zeros after the point"},
      {99999.99f, " 99999.99", "exactly 99999.9921875: eighth digit 2"},
      {0.99999994f, " .9999999", "largest single below 1: eighth digit 4"},
  };
  for (const auto& c : cases) expectFormats(c);
}

// Scientific form starts when n + e exceeds 7 or e falls below -7. 12345678 rounds to 1234568 with
// e = 1, and 7 + 1 = 8 is too many. 0.00001234 is 1234 with e = -8, so it changes form although
// the smaller 0.0000001, 1 with e = -7, does not.
TEST(FormatNumber, ScientificForm) {
  const FloatCase cases[] = {
      {12345678.0f, " 1.234568E+07", "n + e > 7, rounded up"},
      {10000000.0f, " 1E+07", "single digit has no point"},
      {-10000000.0f, "-1E+07", "negative"},
      {16777216.0f, " 1.677722E+07", "2^24"},
      {12345670.0f, " 1.234567E+07", "seven digits, one zero dropped"},
      {0.000000015f, " 1.5E-08", "e < -7"},
      {0.00001234f, " 1.234E-05", "e = -8 although the value is not tiny"},
      {1e10f, " 1E+10", "large power of ten"},
      {std::numeric_limits<float>::max(), " 3.402823E+38", "largest single"},
      {std::numeric_limits<float>::min(), " 1.175494E-38", "smallest normal single"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45", "smallest subnormal single"},
  };
  for (const auto& c : cases) expectFormats(c);
}

// The eighth digit of the exact value alone decides the rounding. 4.6015625 has 5 there and goes
// up to 4.601563, where rounding to even would give 4.601562. 1.00000047684 has 4 there and goes
// down; rounding first to eight digits would make that 5 and end at 1.000001. The form is chosen
// after the carry.
TEST(FormatNumber, EighthDigitRoundsAndCarries) {
  const FloatCase cases[] = {
      {1.3f, " 1.3", "1.29999995...: carry over five nines"},
      {0.01f, " .01", "0.0099999997...: carry out of the first digit"},
      {0.00001f, " .00001", "carry raises the power, still fixed"},
      {1e-8f, " 1E-08", "9.99999993e-09: carry into the scientific form"},
      {1e11f, " 1E+11", "99999997952: carry out of the first digit"},
      {4.6015625f, " 4.601563", "exact tie: 5 rounds up, never to even"},
      {12.703125f, " 12.70313", "exact tie with an even seventh digit"},
      {1234566.5f, " 1234567", "exact tie in the units"},
      {1.00000048f, " 1", "1.00000047684: only the exact eighth digit (4) counts"},
  };
  for (const auto& c : cases) expectFormats(c);
}

// Both ends of the range are included; -32768 matters because its magnitude does not fit in 16
// bits.
TEST(FormatNumber, SixteenBitIntegers) {
  struct Case {
    std::int16_t value;
    const char* expected;
  };
  const Case cases[] = {
      {0, " 0"}, {2, " 2"}, {-2, "-2"}, {10, " 10"}, {150, " 150"}, {32767, " 32767"}, {-32768, "-32768"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(console::formatNumber(c.value), c.expected) << "value " << c.value;
  }
}

// The first position keeps its meaning here: a minus for negative infinity, otherwise a blank, for
// NaN as well.
TEST(FormatNumber, NonFiniteValuesGiveAText) {
  EXPECT_EQ(console::formatNumber(std::numeric_limits<float>::infinity()), " INF");
  EXPECT_EQ(console::formatNumber(-std::numeric_limits<float>::infinity()), "-INF");
  EXPECT_EQ(console::formatNumber(std::numeric_limits<float>::quiet_NaN()), " NAN");
}

}  // namespace
