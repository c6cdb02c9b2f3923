// Where the callback lays requests on the device's timeline, and what the
// rest of the program reckons the device has played.

#include "sound/tone_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/tone_generator.h"

namespace sound {

using console::kTickDenominator;
using console::kTickNumerator;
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

TEST(HeardSampleTest, TheEarIsTheHoldBehindTheDevicesSchedule) {
  // The device asks for sample 9216 at 1 s; it holds 2048 samples then.
  ToneRenderer::Progress progress;
  progress.callbacks = 10;
  progress.schedule = 9216 - kRate;
  progress.hold = 2048;
  progress.renderedEnd = 10240;
  struct Case {
    std::int64_t nanos;
    std::int64_t heard;
  };
  const Case cases[] = {
      {1'000'000'000, 7168},   // at the callback
      {1'010'000'000, 7648},   // 10 ms on: 480 samples
      {999'000'000, 7120},     // a clock read before the callback
      {1'500'000'000, 10240},  // never past what the device was given
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nanos);
    EXPECT_EQ(heardSample(progress, c.nanos, kRate), c.heard);
  }
  EXPECT_EQ(heardSample({}, 5'000'000'000, kRate), 0) << "nothing is heard before the first callback";
}

// Drives a renderer with buffers at given moments, as a device would.
class DevicePace {
 public:
  explicit DevicePace(std::int64_t floor = 0) { renderer_.setHoldFloor(floor); }
  void callbackAt(std::int64_t nanos) { renderer_.render(buffer_, nanos); }
  ToneRenderer::Progress progress() const { return renderer_.progress(); }
  std::int64_t heardAt(std::int64_t nanos) const { return heardSample(renderer_.progress(), nanos, kRate); }

 private:
  RequestQueue queue_{4};
  ToneRenderer renderer_{queue_, kRate, 0.25f};
  std::vector<float> buffer_ = std::vector<float>(kBuffer);
};

const std::int64_t kBufferNanos = (1'000'000'000LL * 1024 + kRate - 1) / kRate;

TEST(HeardSampleTest, TheHoldIsWhatTheFirstCallbacksRanAheadOrTheBackendsFloor) {
  // Three buffers at once as the device fills up, then one per buffer.
  DevicePace filling;
  for (std::int64_t nanos : {std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, kBufferNanos, 2 * kBufferNanos})
    filling.callbackAt(nanos);
  EXPECT_EQ(filling.progress().hold, 2048);
  EXPECT_EQ(filling.progress().callbacks, 5);

  // Paced from the first buffer on: nothing shows, the floor holds.
  DevicePace paced(768);
  for (int i = 0; i < 4; ++i) paced.callbackAt(i * kBufferNanos);
  EXPECT_EQ(paced.progress().hold, 768);

  DevicePace file;  // takes samples faster than it could play them
  for (int i = 0; i < 100; ++i) file.callbackAt(0);
  EXPECT_EQ(file.progress().hold, 7 * 1024) << "what the first callbacks took ahead, no more";
}

TEST(HeardSampleTest, ALateCallbackOrAPauseDoesNotMoveTheEar) {
  DevicePace device(1024);
  for (int i = 0; i < 5; ++i) device.callbackAt(i * kBufferNanos);
  std::int64_t at = 5 * kBufferNanos;
  std::int64_t onTime = device.heardAt(at);
  device.callbackAt(at + 4'000'000);  // woke 4 ms late
  EXPECT_EQ(device.heardAt(at), onTime) << "the schedule is that of the callbacks that were on time";

  // Paused for a second: the callbacks stop, and the device plays silence
  // of its own; the next one starts a new schedule.
  std::int64_t resumed = at + 1'000'000'000;
  device.callbackAt(resumed);
  EXPECT_EQ(device.heardAt(resumed), 6 * 1024 - 1024) << "the sample asked for, less the hold";
}

}  // namespace
}  // namespace sound
