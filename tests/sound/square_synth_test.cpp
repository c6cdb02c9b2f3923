// The synthesized samples: the victory tune rendered into a buffer, its
// pitches, lengths and level, and a phase that runs on across notes.

#include "sound/square_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/tune_player.h"
#include "sound/request_queue.h"
#include "sound/sdl_tone_generator.h"
#include "sound/tone_renderer.h"
#include "tests/sound/placed_requests.h"
#include "tests/sound/sample_analysis.h"
#include "tests/sound/spectrum.h"
#include "tests/support/recording_tone_generator.h"
#include "tests/support/tunes.h"

namespace sound {
using console::silenceOf;
using console::toneOf;
using console::ToneRequest;

using console::kTickSeconds;
namespace {

// Measures rendered samples instead of comparing them with stored ones. Tune and level tests go
// the way of the audio callback: requests get sample positions, pass through a RequestQueue and
// come out of a ToneRenderer. The phase, spectrum and upper limit tests call SquareSynth directly,
// where the length of each piece can be chosen to the sample. A synth carries its phase from one
// render call to the next, so tests of continuity must keep using the same object.
constexpr int kRate = kDeviceSampleRate;
constexpr double kSamplesPerTick = kRate * kTickSeconds;

using console::testing::victoryRequests;

// Through the callback's renderer, in device-sized buffers.
std::vector<float> render(const std::vector<ToneRequest>& requests) {
  auto placed = placedRequests(requests, kRate);
  // Sized for the whole list, because everything is pushed before the renderer takes anything out.
  // The list must not be empty, since its last entry gives the length.
  RequestQueue queue(placed.size());
  for (const auto& p : placed) queue.push(p);
  ToneRenderer renderer(queue, kRate, 0.25f);
  auto end = static_cast<std::size_t>(placed.back().end);
  std::vector<float> samples;
  std::vector<float> buffer(1024);
  while (samples.size() < end) {
    renderer.render(buffer, 0);
    samples.insert(samples.end(), buffer.begin(), buffer.end());
  }
  // Rendering goes in whole buffers, so the surplus is cut: an end at 3000 takes three buffers,
  // 3072 samples, and drops 72.
  samples.resize(end);
  return samples;
}

// Lengths of the runs of samples of one sign, without the first and last.
std::vector<std::size_t> innerRuns(const std::vector<float>& samples) {
  std::vector<std::size_t> runs;
  std::size_t length = 1;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if ((samples[i] > 0.0f) == (samples[i - 1] > 0.0f)) {
      ++length;
    } else {
      runs.push_back(length);
      length = 1;
    }
  }
  // The last run was never pushed, as only a change of sign pushes one. Runs of 2, 3, 2 and 1
  // samples thus leave 3 and 2; the outer ones may be cut short by the ends of the buffer.
  if (!runs.empty()) runs.erase(runs.begin());
  return runs;
}

TEST(SquareSynthTest, VictoryTuneSoundsEachNoteAtItsPitchAndLength) {
  auto requests = victoryRequests();
  auto samples = render(requests);
  auto spans = soundingSpans(samples);
  ASSERT_EQ(spans.size(), 49u);

  const double toneSamples = 64 * kSamplesPerTick;    // 5272.8
  const double silenceSamples = 9 * kSamplesPerTick;  // 741.5
  for (std::size_t note = 0; note < spans.size(); ++note) {
    // Tones and silences alternate in the tune, so note 3 is request 6.
    int hertz = requests[2 * note].hertz;
    SCOPED_TRACE("note " + std::to_string(note) + " of " + std::to_string(hertz) + " Hz");
    EXPECT_NEAR(static_cast<double>(spans[note].end - spans[note].begin), toneSamples, 2.0);
    std::size_t nextStart = note + 1 < spans.size() ? spans[note + 1].begin : samples.size();
    EXPECT_NEAR(static_cast<double>(nextStart - spans[note].end), silenceSamples, 2.0);
    EXPECT_NEAR(measuredHertz(samples, spans[note], kRate), hertz, hertz * 0.003);
  }
  // A note and its silence take about 6014.3 samples. Rounding each pair down by itself would put
  // the last onset some 15 samples early, far outside this tolerance.
  EXPECT_NEAR(static_cast<double>(spans[48].begin), 48 * 73 * kSamplesPerTick, 1.0)
      << "onsets stay on the tick grid to the sample";
}

TEST(SquareSynthTest, LevelIsAboutMinusTwelveDecibelsAndSilenceIsZero) {
  auto samples = render({toneOf(65, 100), silenceOf(20), toneOf(7902, 100), silenceOf(20)});
  auto spans = soundingSpans(samples);
  ASSERT_EQ(spans.size(), 2u);
  // The square's level is -12 dBFS. At 7902 Hz only the fundamental lies
  // below the cutoff: a sine of 4/pi the square's height, 1 dB quieter.
  // The band-limited edges overshoot by about 9 per cent, never to 0 dBFS.
  const double lowestDecibels[] = {-12.3, -14.0};
  for (std::size_t k = 0; k < spans.size(); ++k) {
    SCOPED_TRACE("tone " + std::to_string(k));
    double power = 0;
    float peak = 0;
    for (std::size_t i = spans[k].begin; i < spans[k].end; ++i) {
      power += samples[i] * samples[i];
      peak = std::max(peak, std::abs(samples[i]));
    }
    double rmsDecibels = 10 * std::log10(power / static_cast<double>(spans[k].end - spans[k].begin));
    EXPECT_GE(rmsDecibels, lowestDecibels[k]);
    // A full square of 0.25 has a mean square of 0.0625, which is -12.04 dB.
    EXPECT_LE(rmsDecibels, -11.9);
    EXPECT_GE(peak, 0.25f);
    // The 7902 Hz sine comes closest to this limit, with a peak of 0.25 * 4/pi, about 0.318.
    EXPECT_LE(peak, 0.33f);
  }
  for (std::size_t i = spans[0].end; i < spans[1].begin; ++i) ASSERT_EQ(samples[i], 0.0f) << "sample " << i;
}

TEST(SquareSynthTest, PhaseResumesAfterASilenceWhereTheToneLeftOff) {
  std::vector<float> split(3000), whole(2000);
  SquareSynth splitSynth(kRate, 0.25f);
  // 1037 samples are about 9.5 cycles of 440 Hz, so a phase that started afresh after the silence
  // would be half a cycle off.
  splitSynth.render(440, std::span(split).first(1037));
  splitSynth.render(0, std::span(split).subspan(1037, 1000));
  splitSynth.render(440, std::span(split).subspan(2037));
  SquareSynth(kRate, 0.25f).render(440, whole);

  for (std::size_t i = 0; i < 1037; ++i) ASSERT_EQ(split[i], whole[i]) << "sample " << i;
  for (std::size_t i = 1037; i < 2000; ++i) ASSERT_EQ(split[i + 1000], whole[i]) << "sample " << i;
}

TEST(SquareSynthTest, NoShortOrLongHalfCycleWhereOneToneFollowsAnother) {
  struct Part {
    int hertz;
    std::size_t samples;
  };
  // The lengths are no whole number of cycles, 1237 samples of 440 Hz being about 11.3, so the
  // pitch changes in mid-cycle.
  const Part parts[] = {{440, 1237}, {523, 911}, {660, 1500}, {587, 777}, {494, 1313}, {440, 1001}, {660, 888}};
  std::vector<float> samples;
  SquareSynth synth(kRate, 0.25f);
  for (const auto& part : parts) {
    std::vector<float> piece(part.samples);
    synth.render(part.hertz, piece);
    samples.insert(samples.end(), piece.begin(), piece.end());
  }
  // Half periods run from 36.4 (660 Hz) to 54.5 samples (440 Hz).
  for (std::size_t run : innerRuns(samples)) {
    // A half cycle that spans a change of pitch lasts somewhere between the half periods of its
    // two tones, provided the phase runs on. The margin allows for counting in whole samples.
    EXPECT_GE(run, 35u);
    EXPECT_LE(run, 56u);
  }
}

TEST(SquareSynthTest, NothingButHarmonicsWithinSixtyDecibelsOfAnyNote) {
  auto notes = everyNoteOfTheTable();
  // Twelve notes in seven octaves; an empty table would otherwise pass unnoticed.
  ASSERT_EQ(notes.size(), 84u);
  for (int hertz : notes) {
    SCOPED_TRACE(std::to_string(hertz) + " Hz");
    EXPECT_LE(strongestNonHarmonicDecibels(hertz, kRate), -60.0);
  }
}

TEST(SquareSynthTest, TonesAboveHalfTheSampleRateStaySilent) {
  // Filled with ones, so that a render which merely left the buffer alone would fail.
  std::vector<float> samples(100, 1.0f);
  SquareSynth(kRate, 0.25f).render(24000, samples);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; }));
}

}  // namespace
}  // namespace sound
