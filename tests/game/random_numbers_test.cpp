/*
 * Checks the number generator against fixed states and values, from its start state and after
 * reseeding by the time of day. A draw first moves the 24-bit state on and then returns it as a
 * fraction of 2^24, so the tests call next() before they read state(). Reseeding replaces the
 * upper two bytes only, which makes the result depend on earlier draws.
 */
#include "game/random_numbers.h"

#include <gtest/gtest.h>
#include "tests/support/test_name.h"

#include <cstdint>
#include <vector>

#include "console/clock.h"

namespace game {
namespace {

// Expected states worked out apart from the game code, from the rule
// s := (s * 16598013 + 12820163) mod 2^24 and the reseeding rule.
TEST(RandomNumbers, FirstDrawsFromTheStartState) {
  RandomNumbers random;
  EXPECT_EQ(random.state(), 327680u);
  const std::vector<std::uint32_t> states = {11837123, 8949370, 9722709};
  const std::vector<float> values = {0.7055475115776062f, 0.5334240198135376f, 0.5795186161994934f};
  for (std::size_t i = 0; i < states.size(); ++i) {
    // Exact equality holds because a state below 2^24 fits a float without rounding, and dividing
    // by 2^24 changes only the exponent: 11837123 / 16777216.
    EXPECT_EQ(random.next(), values[i]) << "draw " << i;
    EXPECT_EQ(random.state(), states[i]) << "draw " << i;
  }
}

struct ReseedCase {
  const char* time;
  console::TimeOfDay clock;
  // Ends in a zero byte in each case, since the start state 327680 is 0x050000 and reseeding keeps
  // its low byte.
  std::uint32_t seeded;
  std::uint32_t first;
  std::uint32_t second;
  float firstValue;
};

class Reseeding : public ::testing::TestWithParam<ReseedCase> {};

TEST_P(Reseeding, FromTheTimeOfDay) {
  const ReseedCase& c = GetParam();
  RandomNumbers random;
  random.reseed(console::secondsSinceMidnight(c.clock));
  EXPECT_EQ(random.state(), c.seeded) << c.time;
  EXPECT_EQ(random.next(), c.firstValue) << c.time;
  EXPECT_EQ(random.state(), c.first) << c.time;
  random.next();
  EXPECT_EQ(random.state(), c.second) << c.time;
}

// From midnight the state is 0, so the first draw gives the added constant 12820163 itself.
INSTANTIATE_TEST_SUITE_P(
    Times, Reseeding,
    ::testing::Values(ReseedCase{"00:00:00.00", {0, 0, 0, 0}, 0x000000, 12820163, 6000250, 0.7641412615776062f},
                      ReseedCase{"12:00:00.00", {12, 0, 0, 0}, 0x58E500, 9236419, 8625018, 0.5505334734916687f},
                      // 86399.99 is held as 86399.9921875 in single precision.
                      ReseedCase{"23:59:59.99", {23, 59, 59, 99}, 0x570A00, 6717635, 8054906, 0.4004022479057312f}),
    [](const ::testing::TestParamInfo<ReseedCase>& param) { return testing_support::testName(param.param.time); });

TEST(RandomNumbers, ReseedingKeepsTheLowByte) {
  RandomNumbers random;
  random.next();  // 11837123 = 0xB49EC3
  random.reseed(0.0f);
  EXPECT_EQ(random.state(), 0xC3u);
  random.next();
  EXPECT_EQ(random.state(), 11430010u);
  random.reseed(43200.0f);
  // 11430010 is 0xAE687A, so 0x7A stays and the state becomes 0x58E57A.
  EXPECT_EQ(random.state(), 0x58E500u | (11430010u & 0xFF));
}

}  // namespace
}  // namespace game
