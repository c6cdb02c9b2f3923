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

void ToneTimeline::add(int hertz, int ticks, std::int64_t now) {
  if (ticks < 1) return;
  if (end_ <= now) {  // run dry: a new run begins now
    runOrigin_ = now;
    runTicks_ = 0;
    end_ = now;
  }
  std::int64_t start = end_;
  runTicks_ += ticks;
  end_ = runOrigin_ + unitsOf(runTicks_);
  if (end_ > start) requests_.push_back({hertz > 0 ? hertz : 0, start, end_});
}

void ToneTimeline::dropUntil(std::int64_t now) {
  while (!requests_.empty() && requests_.front().end <= now) requests_.pop_front();
}

int ToneTimeline::waitingTones(std::int64_t now) const {
  int tones = 0;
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

ToneTimeline::Stretch ToneTimeline::stretchAt(std::int64_t position) const {
  for (const auto& request : requests_) {
    if (request.start > position) return {0, request.start};
    if (request.end > position) return {request.hertz, request.end};
  }
  return {};
}

}  // namespace sound
