#include "app/browser_clock.h"

#include <emscripten.h>

// Hours, minutes, seconds and hundredths, packed in one number.
// clang-format off
EM_JS(int, leso_local_time, (), {
  var now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
         Math.floor(now.getMilliseconds() / 10);
});
// clang-format on

namespace app {

console::TimeOfDay BrowserClock::timeOfDay() {
  int packed = leso_local_time();
  return {packed / 360000, packed / 6000 % 60, packed / 100 % 60, packed % 100};
}

}  // namespace app
