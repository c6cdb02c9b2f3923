// Where the callback lays requests on the device's timeline, and what the
// rest of the program reckons the device has played.

#include "console/sound/tone_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/tone_generator.h"

namespace console::sound {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kBuffer = 1024;

// One tick at 48 kHz is 82.39 samples; 10 ticks 823.9, 64 ticks 5272.8.
std::int64_t samplesOfTicks(std::int64_t ticks) {
  return (ticks * kRate * kTickNumerator + kTickDenominator / 2) / kTickDenominator;
}

class ToneRendererTest : public ::testing::Test {
 protected:
  void renderBuffers(int count) {
    std::vector<float> buffer(kBuffer);
    for (int i = 0; i < count; ++i) renderer.render(buffer, 0);
  }
  RequestQueue::Placement placed(std::uint64_t sequence) const { return queue.placementOf(sequence); }

  RequestQueue queue{64};
  ToneRenderer renderer{queue, kRate, 0.25f};
};

TEST_F(ToneRendererTest, RequestThereBeforeThePreviousIsRenderedStartsOnTheNextSample) {
  queue.push({440, 20});  // 0 to 1648: ends inside the second buffer
  renderBuffers(1);
  EXPECT_EQ(placed(0).start, 0);
  queue.push({0, 64});  // came after a buffer boundary, still in time
  queue.push({660, 10});
  renderBuffers(8);
  EXPECT_EQ(placed(1).start, placed(0).end) << "joined where the tone ended, not at the buffer's start";
  EXPECT_EQ(placed(2).start, placed(1).end);
  // Reckoned from the start of the run: no rounding adds up.
  EXPECT_EQ(placed(2).end, samplesOfTicks(94));
}

TEST_F(ToneRendererTest, RequestAfterTheTimelineRanDryStartsAtTheFirstSampleNotHandedOver) {
  queue.push({440, 10});
  renderBuffers(2);  // the tone ended in the first buffer, the second was silence
  queue.push({550, 10});
  renderBuffers(1);
  EXPECT_EQ(placed(1).start, 2 * static_cast<std::int64_t>(kBuffer));
  EXPECT_EQ(placed(1).end, 2 * static_cast<std::int64_t>(kBuffer) + samplesOfTicks(10));
  EXPECT_EQ(renderer.progress().lastEnd, placed(1).end);
}

TEST_F(ToneRendererTest, SamplesFollowThePlacement) {
  queue.push({0, 5});
  queue.push({440, 5});
  std::vector<float> buffer(kBuffer);
  renderer.render(buffer, 0);
  std::int64_t onset = placed(1).start;
  std::int64_t end = placed(1).end;
  for (std::int64_t i = 0; i < onset; ++i) ASSERT_EQ(buffer[static_cast<std::size_t>(i)], 0.0f) << i;
  EXPECT_NE(buffer[static_cast<std::size_t>(onset) + 1], 0.0f);
  for (std::int64_t i = end; i < static_cast<std::int64_t>(kBuffer); ++i) {
    ASSERT_EQ(buffer[static_cast<std::size_t>(i)], 0.0f) << i;
  }
}

TEST(HeardSampleTest, DevicePlaysOnFromWhatItHeldAtTheLastCallback) {
  // Last callback at 1 s handed over samples 9216 to 10240; the device
  // asks 2048 samples ahead of the ear.
  ToneRenderer::Progress progress;
  progress.callbacks = 10;
  progress.firstSample = 9216;
  progress.nanos = 1'000'000'000;
  progress.renderedEnd = 10240;
  progress.lead = 2048;
  struct Case {
    std::int64_t nanos;
    std::int64_t heard;
  };
  const Case cases[] = {
      {1'000'000'000, 7168},   // at the callback
      {1'010'000'000, 7648},   // 10 ms on: 480 samples
      {999'000'000, 7168},     // a clock read before the callback
      {1'500'000'000, 10240},  // never past what the device was given
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nanos);
    EXPECT_EQ(heardSample(progress, c.nanos, kRate), c.heard);
  }
  EXPECT_EQ(heardSample({}, 5'000'000'000, kRate), 0) << "nothing is heard before the first callback";
}

TEST(HeardSampleTest, LeadIsTheFurthestTheDeviceRanAheadOfTheClock) {
  RequestQueue queue(4);
  ToneRenderer renderer(queue, kRate, 0.25f);
  std::vector<float> buffer(kBuffer);
  // Two buffers at once as the device fills up, then one per 1024 samples.
  const std::int64_t bufferNanos = (1'000'000'000LL * 1024 + kRate - 1) / kRate;
  const std::int64_t at[] = {0, 0, 0, bufferNanos, 2 * bufferNanos, 3 * bufferNanos + 5'000'000};
  for (std::int64_t nanos : at) renderer.render(buffer, nanos);
  EXPECT_EQ(renderer.progress().lead, 2048);
  EXPECT_EQ(renderer.progress().callbacks, 6);

  // Buffers taken one per 1024 samples from the start still leave the
  // device holding the last one when it asks for the next.
  RequestQueue paced(4);
  ToneRenderer pacedRenderer(paced, kRate, 0.25f);
  for (int i = 0; i < 4; ++i) pacedRenderer.render(buffer, i * bufferNanos);
  EXPECT_EQ(pacedRenderer.progress().lead, 1024);

  for (int i = 0; i < 100; ++i) renderer.render(buffer, 3 * bufferNanos + 5'000'000);
  EXPECT_EQ(renderer.progress().lead, 8 * 1024) << "a device faster than the clock holds at most a few buffers";
}

}  // namespace
}  // namespace console::sound
