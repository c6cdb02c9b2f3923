// Where the callback lays requests on the device's timeline, and what the
// rest of the program reckons the device has played.

#include "sound/tone_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "sound/sdl_tone_generator.h"

namespace sound {

namespace {

constexpr int kRate = kDeviceSampleRate;
constexpr std::size_t kBuffer = 1024;

class ToneRendererTest : public ::testing::Test {
 protected:
  std::vector<float> renderBuffers(int count) {
    std::vector<float> samples;
    std::vector<float> buffer(kBuffer);
    for (int i = 0; i < count; ++i) {
      renderer.render(buffer, 0);
      samples.insert(samples.end(), buffer.begin(), buffer.end());
    }
    return samples;
  }

  RequestQueue queue{64};
  ToneRenderer renderer{queue, kRate, 0.25f};
};

// Where sound begins and ends in samples: the first and one past the last
// sample that is not 0 in [from, to).
std::pair<std::size_t, std::size_t> soundIn(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  std::size_t first = to, last = from;
  for (std::size_t i = from; i < to; ++i) {
    if (samples[i] != 0.0f) {
      first = std::min(first, i);
      last = i + 1;
    }
  }
  return {first, last};
}

TEST_F(ToneRendererTest, RequestsSoundAtTheirSamplesAcrossBufferBoundaries) {
  // A tone over a buffer boundary, a gap, then one that starts mid-buffer
  // right after a silence.
  queue.push({440, 1000, 1500});
  queue.push({0, 1500, 2100});
  queue.push({660, 2100, 3000});
  auto samples = renderBuffers(3);
  // A band-limited square may sample 0 on its edges: allow a sample.
  auto [first, last] = soundIn(samples, 0, 1800);
  EXPECT_NEAR(double(first), 1000, 1);
  EXPECT_NEAR(double(last), 1500, 1);
  auto [second, end] = soundIn(samples, 1800, samples.size());
  EXPECT_NEAR(double(second), 2100, 1);
  EXPECT_NEAR(double(end), 3000, 1);
  EXPECT_EQ(queue.pending(), 0u) << "every request rendered past is let go";
  EXPECT_EQ(renderer.handedOver(), 3 * std::int64_t{kBuffer});
}

TEST_F(ToneRendererTest, ARequestPlacedWhereSamplesWereHandedOverSoundsWhatIsLeft) {
  renderBuffers(1);
  queue.push({440, 500, 1500});  // the device has samples up to 1024 already
  auto samples = renderBuffers(1);
  auto [first, last] = soundIn(samples, 0, samples.size());
  EXPECT_LE(first, 1u);
  EXPECT_NEAR(double(last), 1500 - 1024, 1);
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
