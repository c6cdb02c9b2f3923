#include "sound/web_tone_generator.h"

#include <emscripten.h>

// The page's side, on the object the page hands to the module as `page`.
// clang-format off
// The sample rate of the page's running audio, or 0 while it does not run.
EM_JS(int, leso_audio_rate, (), { return Module.page.audioRate(); });
// The sample position the page's audio has reached.
EM_JS(double, leso_audio_frame, (), { return Module.page.audioFrame(); });
EM_JS(void, leso_audio_queue, (int hertz, double start, double end), {
  Module.page.queueTone(hertz, start, end);
});
EM_JS(void, leso_audio_stop, (), { Module.page.stopTones(); });
// clang-format on

namespace sound {
namespace {

// A run of requests starts this far ahead of the audio clock, so that its
// first samples are queued before they are due.
constexpr std::int64_t kLeadMilliseconds = 80;

}  // namespace

WebToneGenerator::WebToneGenerator() = default;

WebToneGenerator::~WebToneGenerator() {
  if (sampleRate_ != 0) leso_audio_stop();
}

std::int64_t WebToneGenerator::now() const { return static_cast<std::int64_t>(leso_audio_frame()); }

void WebToneGenerator::chooseClock() {
  if (sampleRate_ != 0) return;
  if (silent_.waitingCount() != 0 || silent_.ticksLeft() != 0) return;
  int rate = leso_audio_rate();
  if (rate <= 0) return;
  sampleRate_ = rate;
  timeline_ = ToneTimeline(rate);
  leso_audio_stop();  // nothing of an earlier run may sound on
}

void WebToneGenerator::add(int hertz, int ticks) {
  chooseClock();
  if (sampleRate_ == 0) {
    if (hertz > 0) {
      silent_.tone(hertz, ticks);
    } else {
      silent_.silence(ticks);
    }
    return;
  }
  std::int64_t at = now();
  timeline_.dropUntil(at);
  auto placed = timeline_.add(hertz, ticks, at, sampleRate_ * kLeadMilliseconds / 1000);
  if (placed.hertz > 0 && placed.end > placed.start) {
    leso_audio_queue(placed.hertz, static_cast<double>(placed.start), static_cast<double>(placed.end));
  }
}

void WebToneGenerator::tone(int hertz, int ticks) { add(hertz, ticks); }

void WebToneGenerator::silence(int ticks) { add(0, ticks); }

int WebToneGenerator::waitingCount() {
  return sampleRate_ == 0 ? silent_.waitingCount() : timeline_.waitingTones(now());
}

int WebToneGenerator::ticksLeft() { return sampleRate_ == 0 ? silent_.ticksLeft() : timeline_.toneTicksLeft(now()); }

void WebToneGenerator::waitBriefly() {
  // Hands control back to the browser, which plays and draws meanwhile.
  emscripten_sleep(1);
}

}  // namespace sound
