/*
 * Places each request on a timeline counted in microseconds and takes the steady clock, from
 * construction on, as the play position for every query.
 */
#include "sound/silent_tone_generator.h"

#include <algorithm>
#include <thread>

namespace sound {

using console::kTickDenominator;
using console::kTickNumerator;
namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1000000;
// Multiplied first, since integer division of the tick ratio alone would drop its fraction.
constexpr std::int64_t kTickMicroseconds = kMicrosecondsPerSecond * kTickNumerator / kTickDenominator;

}  // namespace

SilentToneGenerator::SilentToneGenerator()
    : start_(std::chrono::steady_clock::now()), timeline_(kMicrosecondsPerSecond) {}

std::int64_t SilentToneGenerator::now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
}

void SilentToneGenerator::tone(int hertz, int ticks) { timeline_.add(hertz, ticks, now()); }

void SilentToneGenerator::silence(int ticks) { timeline_.add(0, ticks, now()); }

int SilentToneGenerator::waitingCount() { return timeline_.waitingTones(now()); }

int SilentToneGenerator::ticksLeft() { return timeline_.toneTicksLeft(now()); }

bool SilentToneGenerator::idle() const { return timeline_.nextBoundary(now()) == ToneTimeline::kNever; }

void SilentToneGenerator::waitBriefly() {
  // One reading serves the whole step: a later one could lie past the boundary and turn the pause
  // negative.
  std::int64_t at = now();
  timeline_.dropUntil(at);
  // A boundary 3000 microseconds off ends the sleep there if a tick is longer.
  std::int64_t pause = std::min(kTickMicroseconds, timeline_.nextBoundary(at) - at);
  std::this_thread::sleep_for(std::chrono::microseconds(pause));
}

}  // namespace sound
