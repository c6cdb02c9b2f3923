#pragma once
// Tone requests laid out end to end on a scale of whole units (microseconds
// of a clock, samples of a sound device): the one place where every path
// decides where a request sounds. Positions of request boundaries are
// reckoned from the start of a run of back-to-back requests, so that
// rounding to whole units never adds up across a tune.

#include <cstdint>
#include <deque>
#include <limits>

namespace sound {

class ToneTimeline {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  explicit ToneTimeline(std::int64_t unitsPerSecond);

  // Where a request landed; hertz 0 for a silence. Empty (start == end)
  // when it rounds to no unit at all.
  struct Placement {
    int hertz = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
  };

  // Places a request. next is the first unit not yet committed to the
  // output: while the timeline reaches it, the request continues the run
  // exactly where the last one ends; once the timeline has run dry, a new
  // run starts lead units after next. Requests of no ticks are dropped.
  Placement add(int hertz, int ticks, std::int64_t next, std::int64_t lead = 0);
  // Forgets the requests that have ended by now.
  void dropUntil(std::int64_t now);

  // Tones that start after now.
  int waitingTones(std::int64_t now) const;
  // Ticks, rounded up, left of the tone that sounds at now; 0 in a silence.
  int toneTicksLeft(std::int64_t now) const;
  // The first start or end of a request after now; kNever when none.
  std::int64_t nextBoundary(std::int64_t now) const;

 private:
  std::int64_t unitsOf(std::int64_t ticks) const;

  // Units per tick as a reduced fraction.
  std::int64_t numerator_;
  std::int64_t denominator_;
  std::deque<Placement> requests_;
  std::int64_t runOrigin_ = 0;
  std::int64_t runTicks_ = 0;
  std::int64_t end_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace sound
