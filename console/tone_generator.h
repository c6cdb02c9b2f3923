#pragma once
// The seam to whatever makes the tunes audible. Requests are carried out
// strictly in order, each starting when the previous one ends.

namespace console {

// One tick is 2048 / 1193180 s, about 1.7164 ms.
inline constexpr double kTickSeconds = 2048.0 / 1193180.0;

class ToneGenerator {
 public:
  virtual ~ToneGenerator() = default;
  virtual void tone(int hertz, int ticks) = 0;
  virtual void silence(int ticks) = 0;
  // Requests handed over and not started yet.
  virtual int waitingCount() = 0;
  // Ticks left of the request in progress (0 when idle).
  virtual int ticksLeft() = 0;
  // Blocks for about one tick, or until the generator's state changes.
  virtual void waitBriefly() = 0;
};

}  // namespace console
