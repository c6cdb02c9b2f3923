#pragma once
// A tone generator for tests: records every request in order and reports
// itself idle at once, so that play returns without waiting.

#include <ostream>
#include <vector>

#include "console/tone_generator.h"

namespace console {

// One request; hertz 0 is a silence.
struct ToneRequest {
  int hertz = 0;
  int ticks = 0;
  friend bool operator==(const ToneRequest&, const ToneRequest&) = default;
};

inline ToneRequest toneOf(int hertz, int ticks) { return {hertz, ticks}; }
inline ToneRequest silenceOf(int ticks) { return {0, ticks}; }

void PrintTo(const ToneRequest& request, std::ostream* out);

class RecordingToneGenerator final : public ToneGenerator {
 public:
  void tone(int hertz, int ticks) override { requests_.push_back({hertz, ticks}); }
  void silence(int ticks) override { requests_.push_back({0, ticks}); }
  int waitingCount() override { return 0; }
  int ticksLeft() override { return 0; }
  void waitBriefly() override { ++waits_; }

  const std::vector<ToneRequest>& requests() const { return requests_; }
  void clear() { requests_.clear(); }
  // Calls of waitBriefly: none, since the generator is always idle.
  int waits() const { return waits_; }

 private:
  std::vector<ToneRequest> requests_;
  int waits_ = 0;
};

}  // namespace console
