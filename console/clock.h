#pragma once
// The time of day, as a seam so that tests can fix it.

namespace console {

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay timeOfDay() = 0;
};

// Seconds since midnight as a single-precision number.
inline float secondsSinceMidnight(const TimeOfDay& t) {
  float hundredths = static_cast<float>(((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths);
  return hundredths / 100.0f;
}

}  // namespace console
