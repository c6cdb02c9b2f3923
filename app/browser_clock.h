#pragma once
// The time of day from the browser's local time.

#include "console/clock.h"

namespace app {

class BrowserClock final : public console::Clock {
 public:
  console::TimeOfDay timeOfDay() override;
};

}  // namespace app
