/*
 * Turns tick counts into start and end units and answers what sounds, waits or changes at a given
 * time. add appends requests in order of start, and the queries rely on that order to stop early.
 */
#include "sound/tone_timeline.h"

#include <numeric>

#include "console/tone_generator.h"

namespace sound {

using console::kTickDenominator;
using console::kTickNumerator;

ToneTimeline::ToneTimeline(std::int64_t unitsPerSecond) {
  std::int64_t numerator = unitsPerSecond * kTickNumerator;
  std::int64_t divisor = std::gcd(numerator, std::int64_t{kTickDenominator});
  numerator_ = numerator / divisor;
  denominator_ = kTickDenominator / divisor;
}

std::int64_t ToneTimeline::unitsOf(std::int64_t ticks) const {
  return (ticks * numerator_ + denominator_ / 2) / denominator_;
}

ToneTimeline::Placement ToneTimeline::add(int hertz, int ticks, std::int64_t next, std::int64_t lead) {
  if (ticks < 1) return {};
  // end_ begins at the lowest value, so the first request opens a run here too.
  if (end_ < next) {  // run dry: a new run begins
    runOrigin_ = next + lead;
    runTicks_ = 0;
    end_ = runOrigin_;
  }
  Placement placed{hertz > 0 ? hertz : 0, end_, 0};
  runTicks_ += ticks;
  // At 2.5 units a tick, three one-tick requests end at 3, 5 and 8; adding rounded lengths would
  // give 9.
  end_ = runOrigin_ + unitsOf(runTicks_);
  placed.end = end_;
  // A request that rounds to nothing is not stored, but its ticks still count in the run.
  if (placed.end > placed.start) requests_.push_back(placed);
  return placed;
}

void ToneTimeline::dropUntil(std::int64_t now) {
  while (!requests_.empty() && requests_.front().end <= now) requests_.pop_front();
}

int ToneTimeline::waitingTones(std::int64_t now) const {
  int tones = 0;
  // Walks back from the newest request and stops at the first that has started.
  for (auto it = requests_.rbegin(); it != requests_.rend() && it->start > now; ++it) {
    tones += it->hertz != 0;
  }
  return tones;
}

int ToneTimeline::toneTicksLeft(std::int64_t now) const {
  for (const auto& request : requests_) {
    if (request.start > now) break;
    if (now < request.end) {
      if (request.hertz == 0) return 0;
      // At 5/2 units a tick, 3 units left give (6 + 4) / 5 = 2 ticks.
      return static_cast<int>(((request.end - now) * denominator_ + numerator_ - 1) / numerator_);
    }
  }
  return 0;
}

std::int64_t ToneTimeline::nextBoundary(std::int64_t now) const {
  for (const auto& request : requests_) {
    if (request.start > now) return request.start;
    if (request.end > now) return request.end;
  }
  return kNever;
}

}  // namespace sound
