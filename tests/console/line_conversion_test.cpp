/*
 * Checks how one typed line becomes a value: text through parseString, a number through
 * parseNumber. Every table row is a separate call on just that line, and a SCOPED_TRACE names the
 * row that failed. A refused text comes back as an empty optional, while a refused number comes
 * back with an error code, so the two tables state refusal differently.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "console/cp866.h"
#include "console/line_conversion.h"
#include "tests/console/line_screen_text.h"

namespace console {
namespace {

using namespace console::literals;

TEST(LineConversion, Strings) {
  struct Case {
    std::string_view line;
    std::optional<std::string_view> value;  // nullopt: refused
  };
  // Blanks go from both ends of an unquoted line, but a tab goes only from the front: "\t\n w"
  // gives w, while "ab\t" keeps its tab. After a closing quote only blanks may follow, so a tab
  // there refuses the line.
  const std::vector<Case> cases = {
      {"", ""},
      {"   ", ""},
      {"w", "w"},
      {"  w  ", "w"},
      {"W", "W"},
      {"\t\n w", "w"},
      {"a b  ", "a b"},
      {"ab\t", "ab\t"},
      {"ab\t  ", "ab\t"},
      {"a,b", std::nullopt},
      {"ab,", std::nullopt},
      {",", std::nullopt},
      {"ab\"c", "ab\"c"},
      {"\"a,b\"", "a,b"},
      {"  \"a,b\"   ", "a,b"},
      {"\" x \"", " x "},
      {"\"\"", ""},
      {"\"abc", "abc"},
      {"\"ab, ", "ab, "},
      {"\"a\"b", std::nullopt},
      {"\"a\" ,", std::nullopt},
      {"\"a\"\t", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("line [" + asUtf8(c.line) + "]");
    std::optional<Text> got = console::parseString(c.line);
    // Has to end the test on a mismatch, because the branch below dereferences c.value on the
    // strength of got alone.
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (got) {
      EXPECT_EQ(asUtf8(*got), asUtf8(*c.value));
    }
  }
}

TEST(LineConversion, StringsKeepCyrillicLetters) {
  EXPECT_EQ(console::parseString("  Вася  "_cp866), Text("Вася"_cp866));
}

TEST(LineConversion, Numbers) {
  using E = console::NumberError;
  struct Case {
    std::string_view line;
    float value;
    E error = E::None;
  };
  // 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 16777216. A value too small
  // for a float becomes 0 without an error, while one too large is an Overflow, whatever its sign.
  const std::vector<Case> cases = {
      {"", 0},
      {"   ", 0},
      {"5", 5},
      {"-2", -2},
      {"+7", 7},
      {"1 2", 12},
      {" 1\t2\n3 ", 123},
      {"1.5", 1.5f},
      {".5", 0.5f},
      {"5.", 5},
      {"0.1", 0.1f},
      {"1e3", 1000},
      {"1E3", 1000},
      {"1d3", 1000},
      {"1D-2", 0.01f},
      {"1e+2", 100},
      {"- 1 . 5 e 1", -15},
      {"16777217", 16777216},
      {"3.4028235e38", FLT_MAX},
      {"1e-40", 1e-40f},
      {"1e-50", 0},
      {"0.000000000000000000000000000000000000000000000001", 0},
      {"1e-99999999999999", 0},
      {"0e99999999999", 0},
      {"1e39", 0, E::Overflow},
      {"-1e39", 0, E::Overflow},
      {"1000000000000000000000000000000000000000", 0, E::Overflow},
      {"1e99999999999999", 0, E::Overflow},
      {"abc", 0, E::Invalid},
      {"12a", 0, E::Invalid},
      {"1,2", 0, E::Invalid},
      {"1.2.3", 0, E::Invalid},
      {".", 0, E::Invalid},
      {"+", 0, E::Invalid},
      {"-", 0, E::Invalid},
      {"-.", 0, E::Invalid},
      {"1e", 0, E::Invalid},
      {"1e+", 0, E::Invalid},
      {"e5", 0, E::Invalid},
      {"1e5.5", 0, E::Invalid},
      {"--1", 0, E::Invalid},
      {"1-", 0, E::Invalid},
      {"1!", 0, E::Invalid},
      {"&H10", 0, E::Invalid},
      {"inf", 0, E::Invalid},
      {"nan", 0, E::Invalid},
      {"0x10", 0, E::Invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("line [" + std::string(c.line) + "]");
    console::NumberResult got = console::parseNumber(c.line);
    EXPECT_EQ(got.error, c.error);
    // For a refused line only the error code is compared; the 0 in those rows is a filler.
    if (c.error == E::None) {
      EXPECT_EQ(got.value, c.value);
    }
  }
}

TEST(LineConversion, ZeroHasNoSign) {
  for (std::string_view line : {"-0", "-0.0e5", "-1e-60"}) {
    SCOPED_TRACE(line);
    console::NumberResult got = console::parseNumber(line);
    EXPECT_EQ(got.error, console::NumberError::None);
    // -0.0f == 0.0f holds, so the value comparison in the Numbers table cannot see a signed zero;
    // signbit can.
    EXPECT_FALSE(std::signbit(got.value));
  }
}

}  // namespace
}  // namespace console
