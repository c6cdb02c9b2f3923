// The silent generator keeps the requests' timing on the clock. Bounds are
// generous: they catch a generator that does not wait or waits far too long.

#include "sound/silent_tone_generator.h"

#include <gtest/gtest.h>

#include <chrono>

#include "console/tune_player.h"

namespace sound {

using console::TunePlayer;
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

TEST(SilentToneGeneratorTest, ToneLastsItsTicksOnTheClock) {
  SilentToneGenerator generator;
  auto start = Clock::now();
  generator.tone(440, 100);  // 0.172 s
  EXPECT_EQ(generator.waitingCount(), 0);
  EXPECT_GT(generator.ticksLeft(), 90);
  while (generator.ticksLeft() >= 2) generator.waitBriefly();
  double seconds = secondsSince(start);
  EXPECT_GT(seconds, 0.15);
  EXPECT_LT(seconds, 0.5);
}

TEST(SilentToneGeneratorTest, ToneWaitsBehindASilence) {
  SilentToneGenerator generator;
  auto start = Clock::now();
  generator.silence(100);
  generator.tone(440, 1);
  EXPECT_EQ(generator.waitingCount(), 1);
  EXPECT_EQ(generator.ticksLeft(), 0) << "nothing sounds during the silence";
  while (generator.waitingCount() > 0) generator.waitBriefly();
  double seconds = secondsSince(start);
  EXPECT_GT(seconds, 0.15);
  EXPECT_LT(seconds, 0.5);
}

TEST(SilentToneGeneratorTest, PlayLastsAsLongAsItsNotes) {
  SilentToneGenerator generator;
  TunePlayer player(generator);
  auto start = Clock::now();
  player.play("L16O4CC");  // 64 + 9 + 64 ticks: 0.235 s
  double seconds = secondsSince(start);
  EXPECT_GT(seconds, 0.2);
  EXPECT_LT(seconds, 0.6);
  EXPECT_EQ(generator.waitingCount(), 0);
  EXPECT_LT(generator.ticksLeft(), 2);
}

}  // namespace
}  // namespace sound
