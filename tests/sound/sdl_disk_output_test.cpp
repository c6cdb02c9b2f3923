// The SDL generator end to end, on SDL's disk driver: a tune played through
// it comes out in the file as its tones, at their pitch and length.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/tune_player.h"
#include "sound/sdl_tone_generator.h"
#include "sound/starting_tone_generator.h"
#include "tests/sound/placed_requests.h"
#include "tests/sound/sample_analysis.h"
#include "tests/support/recording_tone_generator.h"

namespace sound {

using console::kTickSeconds;
using console::TunePlayer;
namespace {

#if LESO_HAVE_SDL

class SdlDiskOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    // Paced as a device is, though slower than real time: the game thread
    // places every request ahead of the device, which a driver that writes
    // as fast as it can would overtake whenever a loaded machine holds the
    // game thread back.
    setenv("SDL_DISKAUDIODELAY", "40", 1);  // ms per 1024-frame buffer, about 21 ms of sound
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    std::remove(path.c_str());
  }

  std::vector<float> writtenSamples() const {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(samples.size() * sizeof(float)),
              reinterpret_cast<char*>(samples.data()));
    return samples;
  }

  // One file per test process: ctest runs the tests side by side.
  std::string path = ::testing::TempDir() + "sdl_disk_output_test." + std::to_string(getpid()) + ".raw";
};

TEST_F(SdlDiskOutputTest, PlayedTonesReachTheDeviceAtTheirPitchAndLength) {
  {
    auto device = SdlToneGenerator::start();
    SdlToneGenerator& generator = *device;
    if (generator.waitUntilSettled() != SdlToneGenerator::State::Ready) {
      GTEST_SKIP() << "SDL or its disk audio driver is missing here";
    }
    TunePlayer player(generator);
    player.play("L16O4CEG");
    player.play("O6B");
  }
  auto samples = writtenSamples();
  auto spans = soundingSpans(samples);
  const int hertz[] = {1047, 1319, 1568, 7902};
  ASSERT_EQ(spans.size(), std::size(hertz));
  const double toneSamples = 64 * kTickSeconds * kDeviceSampleRate;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    SCOPED_TRACE("tone " + std::to_string(hertz[k]) + " Hz");
    EXPECT_NEAR(static_cast<double>(spans[k].end - spans[k].begin), toneSamples, 2.0);
    EXPECT_NEAR(measuredHertz(samples, spans[k], kDeviceSampleRate), hertz[k], hertz[k] * 0.003);
  }
}

TEST_F(SdlDiskOutputTest, KeepsTimeSilentlyWhileTheDeviceOpensThenSoundsOnIt) {
  {
    StartingToneGenerator generator;
    // SDL is still loading: this tone is timed by the silent generator and
    // never reaches the device.
    generator.tone(440, 30);
    EXPECT_FALSE(generator.onDevice());
    if (generator.device().waitUntilSettled() != SdlToneGenerator::State::Ready) {
      GTEST_SKIP() << "SDL or its disk audio driver is missing here";
    }
    while (generator.waitingCount() > 0 || generator.ticksLeft() > 0) generator.waitBriefly();
    TunePlayer player(generator);
    player.play("L16O4C");
    EXPECT_TRUE(generator.onDevice());
  }
  auto samples = writtenSamples();
  auto spans = soundingSpans(samples);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(measuredHertz(samples, spans[0], kDeviceSampleRate), 1047, 1047 * 0.003);
}

// The join between plays: a tune of several plays sounds on one timeline,
// each tone and silence exactly where it would be had the whole tune been
// one request list. The device keeps real time here: a play that waited
// for the ear, a buffer behind, would let it run past the silence at the
// join.
TEST_F(SdlDiskOutputTest, TheTonesOfSeveralPlaysLieOnTheIdealTimelineJoinsIncluded) {
  setenv("SDL_DISKAUDIODELAY", "21", 1);
  const char* plays[] = {"L16O4CE", "O5CE", "O6CE"};
  std::vector<console::ToneRequest> requests;
  {
    auto device = SdlToneGenerator::start();
    SdlToneGenerator& generator = *device;
    if (generator.waitUntilSettled() != SdlToneGenerator::State::Ready) {
      GTEST_SKIP() << "SDL or its disk audio driver is missing here";
    }
    TunePlayer player(generator);
    console::RecordingToneGenerator recorder;
    TunePlayer ideal(recorder);
    for (const char* play : plays) {
      player.play(play);
      ideal.play(play);
    }
    requests = recorder.requests();
  }
  std::vector<std::int64_t> expected;
  for (const auto& placed : placedRequests(requests, kDeviceSampleRate)) {
    if (placed.hertz == 0) continue;
    expected.push_back(placed.start);
    expected.push_back(placed.end);
  }
  auto samples = writtenSamples();
  auto spans = soundingSpans(samples);
  ASSERT_EQ(spans.size() * 2, expected.size());
  // The first tone starts on a zero of its square: its sound, a sample on.
  auto origin = static_cast<std::int64_t>(spans[0].begin) - 1;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    SCOPED_TRACE("tone " + std::to_string(k + 1));
    EXPECT_NEAR(double(std::int64_t(spans[k].begin) - origin), double(expected[2 * k]), 1.0);
    EXPECT_NEAR(double(std::int64_t(spans[k].end) - origin), double(expected[2 * k + 1]), 1.0);
  }
}

#endif

}  // namespace
}  // namespace sound
