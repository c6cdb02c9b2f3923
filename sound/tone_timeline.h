#pragma once
// Tone requests laid out end to end on a scale of whole units (microseconds
// of a clock, samples of a sound device). Positions of request boundaries
// are reckoned from the start of a run of back-to-back requests, so that
// rounding to whole units never adds up across a tune.

#include <cstdint>
#include <deque>
#include <limits>

namespace sound {

class ToneTimeline {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  explicit ToneTimeline(std::int64_t unitsPerSecond);

  // Queues a request after the last one; hertz 0 or less is a silence. On
  // a timeline that has run dry by now, the request starts at now.
  void add(int hertz, int ticks, std::int64_t now);
  // Forgets the requests that have ended by now.
  void dropUntil(std::int64_t now);

  // Tones that start after now.
  int waitingTones(std::int64_t now) const;
  // Ticks, rounded up, left of the tone that sounds at now; 0 in a silence.
  int toneTicksLeft(std::int64_t now) const;
  // The first start or end of a request after now; kNever when none.
  std::int64_t nextBoundary(std::int64_t now) const;

  // What sounds at a position: the frequency (0 for silence) and where it
  // stops (kNever when nothing is queued from there on).
  struct Stretch {
    int hertz = 0;
    std::int64_t end = kNever;
  };
  Stretch stretchAt(std::int64_t position) const;

  // Where the last request queued ends; a request added now starts there,
  // or at now when that has passed.
  std::int64_t lastEnd() const { return end_; }

 private:
  struct Request {
    int hertz;  // 0: silence
    std::int64_t start;
    std::int64_t end;
  };

  std::int64_t unitsOf(std::int64_t ticks) const;

  // Units per tick as a reduced fraction.
  std::int64_t numerator_;
  std::int64_t denominator_;
  std::deque<Request> requests_;
  std::int64_t runOrigin_ = 0;
  std::int64_t runTicks_ = 0;
  std::int64_t end_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace sound
