// The timeline behind both generators: where requests start and end, what
// counts as waiting, and how much of a tone is left.

#include "sound/tone_timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace sound {
namespace {

// At this scale a tick is exactly 2048 units.
constexpr std::int64_t kUnitsPerSecond = 1193180;

TEST(ToneTimelineTest, CountsOnlyTonesNotStartedAndTicksOfTheToneSounding) {
  ToneTimeline timeline(kUnitsPerSecond);
  timeline.add(440, 10, 0);  // units 0 to 20480
  timeline.add(0, 5, 0);     // to 30720
  timeline.add(660, 10, 0);  // to 51200
  timeline.add(0, 5, 0);     // to 61440

  struct Case {
    std::int64_t at;
    int waiting;
    int ticksLeft;
  };
  const Case cases[] = {
      {0, 1, 10},     {1, 1, 10},    {2048, 1, 9},  {20479, 1, 1}, {20480, 1, 0}, {30719, 1, 0},
      {30720, 0, 10}, {51199, 0, 1}, {51200, 0, 0}, {61440, 0, 0}, {99999, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.at));
    EXPECT_EQ(timeline.waitingTones(c.at), c.waiting);
    EXPECT_EQ(timeline.toneTicksLeft(c.at), c.ticksLeft);
  }
  EXPECT_EQ(timeline.nextBoundary(100), 20480);
  EXPECT_EQ(timeline.nextBoundary(20480), 30720);
  EXPECT_EQ(timeline.nextBoundary(61440), ToneTimeline::kNever);
}

TEST(ToneTimelineTest, ARequestContinuesTheRunWhileItReachesNextAndOtherwiseStartsALeadAfterIt) {
  ToneTimeline timeline(kUnitsPerSecond);
  struct Case {
    int hertz;
    std::int64_t next;  // the first unit not yet committed
    std::int64_t start;
    std::int64_t end;
  };
  const Case cases[] = {
      {440, 100, 600, 2648},     // nothing placed: a run starts the lead after next
      {0, 2000, 2648, 4696},     // still ahead of next: continues exactly
      {550, 4696, 4696, 6744},   // ends right at next: nothing committed past it, continues
      {660, 6745, 7245, 9293},   // one unit late: ran dry, a new run
      {770, 9000, 9293, 11341},  // behind the new run's end: continues it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("next " + std::to_string(c.next));
    auto placed = timeline.add(c.hertz, 1, c.next, 500);
    EXPECT_EQ(placed.hertz, c.hertz);
    EXPECT_EQ(placed.start, c.start);
    EXPECT_EQ(placed.end, c.end);
  }
}

TEST(ToneTimelineTest, BoundariesInSamplesDoNotDriftOverATune) {
  ToneTimeline timeline(48000);
  ToneTimeline::Placement placed;
  std::int64_t position = 0;
  for (int note = 0; note < 49; ++note) {
    for (auto [hertz, ticks] : {std::pair{1000, 64}, std::pair{0, 9}}) {
      placed = timeline.add(hertz, ticks, 0);
      ASSERT_EQ(placed.start, position) << "back to back";
      position = placed.end;
      if (note == 0 && hertz != 0) {
        EXPECT_EQ(placed.end, 5273);  // 5272.8
      }
    }
  }
  // 49 * 73 ticks = 3577 ticks = 3577 * 2048 * 48000 / 1193180 samples.
  EXPECT_EQ(position, 294703);  // 294702.7, rounded once
}

TEST(ToneTimelineTest, DroppingForgetsOnlyWhatHasEnded) {
  ToneTimeline timeline(kUnitsPerSecond);
  timeline.add(440, 1, 0);
  timeline.add(550, 1, 0);
  timeline.dropUntil(2048);
  EXPECT_EQ(timeline.toneTicksLeft(2048), 1);
  EXPECT_EQ(timeline.nextBoundary(0), 2048) << "the first tone is forgotten";
  timeline.dropUntil(4096);
  EXPECT_EQ(timeline.nextBoundary(0), ToneTimeline::kNever);
}

TEST(ToneTimelineTest, RequestsOfNoTicksAreDropped) {
  ToneTimeline timeline(kUnitsPerSecond);
  EXPECT_EQ(timeline.add(440, 0, 0).end, 0);
  timeline.add(440, -3, 0);
  EXPECT_EQ(timeline.waitingTones(-1), 0);
  EXPECT_EQ(timeline.nextBoundary(-1), ToneTimeline::kNever);
}

}  // namespace
}  // namespace sound
