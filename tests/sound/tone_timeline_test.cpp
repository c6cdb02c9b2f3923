// The timeline behind both generators: where requests start and end, what
// counts as waiting, and how much of a tone is left.

#include "sound/tone_timeline.h"

#include <gtest/gtest.h>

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

TEST(ToneTimelineTest, RequestsQueueBehindTheLastAndARunDryTimelineStartsNow) {
  ToneTimeline timeline(kUnitsPerSecond);
  timeline.add(440, 1, 100);  // 100 to 2148
  timeline.add(550, 1, 500);  // still running: queued behind, 2148 to 4196
  EXPECT_EQ(timeline.stretchAt(2147).hertz, 440);
  EXPECT_EQ(timeline.stretchAt(2148).hertz, 550);
  EXPECT_EQ(timeline.stretchAt(2148).end, 4196);

  timeline.add(660, 1, 9000);  // ran dry: starts at 9000
  EXPECT_EQ(timeline.stretchAt(5000).hertz, 0) << "nothing sounds between the runs";
  EXPECT_EQ(timeline.stretchAt(5000).end, 9000);
  EXPECT_EQ(timeline.stretchAt(9000).hertz, 660);
  EXPECT_EQ(timeline.stretchAt(9000).end, 11048);
  EXPECT_EQ(timeline.stretchAt(11048).end, ToneTimeline::kNever);
}

TEST(ToneTimelineTest, BoundariesInSamplesDoNotDriftOverATune) {
  ToneTimeline timeline(48000);
  for (int note = 0; note < 49; ++note) {
    timeline.add(1000, 64, 0);
    timeline.add(0, 9, 0);
  }
  // 49 * 73 ticks = 3577 ticks = 3577 * 2048 * 48000 / 1193180 samples.
  std::int64_t position = 0;
  for (int stretches = 0; stretches < 98; ++stretches) position = timeline.stretchAt(position).end;
  EXPECT_EQ(position, 294703);                 // 294702.7, rounded once
  EXPECT_EQ(timeline.stretchAt(0).end, 5273);  // 5272.8
}

TEST(ToneTimelineTest, DroppingForgetsOnlyWhatHasEnded) {
  ToneTimeline timeline(kUnitsPerSecond);
  timeline.add(440, 1, 0);
  timeline.add(550, 1, 0);
  timeline.dropUntil(2048);
  EXPECT_EQ(timeline.stretchAt(2048).hertz, 550);
  EXPECT_EQ(timeline.toneTicksLeft(2048), 1);
  timeline.dropUntil(4096);
  EXPECT_EQ(timeline.nextBoundary(0), ToneTimeline::kNever);
}

TEST(ToneTimelineTest, RequestsOfNoTicksAreDropped) {
  ToneTimeline timeline(kUnitsPerSecond);
  timeline.add(440, 0, 0);
  timeline.add(440, -3, 0);
  EXPECT_EQ(timeline.waitingTones(-1), 0);
  EXPECT_EQ(timeline.nextBoundary(-1), ToneTimeline::kNever);
}

}  // namespace
}  // namespace sound
