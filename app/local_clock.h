#pragma once
// The time of day from the system's local time.

#include "console/clock.h"

namespace app {

class LocalClock final : public console::Clock {
 public:
  console::TimeOfDay timeOfDay() override;
};

}  // namespace app
