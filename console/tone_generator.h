#pragma once
// The seam to whatever makes the tunes audible. Requests are carried out
// strictly in order, each starting when the previous one ends.

#include <chrono>
#include <cstdint>
#include <ratio>

namespace console {

// One tick is 2048 / 1193180 s, about 1.7164 ms.
inline constexpr int kTickNumerator = 2048;
inline constexpr int kTickDenominator = 1193180;
inline constexpr double kTickSeconds = double(kTickNumerator) / kTickDenominator;
using Ticks = std::chrono::duration<std::int64_t, std::ratio<kTickNumerator, kTickDenominator>>;

class ToneGenerator {
 public:
  virtual ~ToneGenerator() = default;
  // A square tone of the given frequency; requests of fewer than one tick
  // are dropped.
  virtual void tone(int hertz, int ticks) = 0;
  virtual void silence(int ticks) = 0;
  // Tones handed over that have not started to sound. Silences are not
  // counted: a tune is over once its last tone has sounded, while the
  // silence after it still runs and spaces it from the next tune.
  virtual int waitingCount() = 0;
  // Ticks left to sound of the tone sounding now, rounded up; 0 while a
  // silence runs or nothing is queued. A generator that hands its samples
  // to a device ahead of the ear may reckon both at the point where it
  // hands them over.
  virtual int ticksLeft() = 0;
  // Blocks for about one tick, or until the generator's state changes.
  virtual void waitBriefly() = 0;
};

}  // namespace console
