/*
 * Lets GoogleTest print requests in failures: {440, 4} reads "tone 440 Hz 4", {0, 9} "silence 9".
 */
#include "tests/support/recording_tone_generator.h"

namespace console {

void PrintTo(const ToneRequest& request, std::ostream* out) {
  if (request.hertz == 0) {
    *out << "silence " << request.ticks;
  } else {
    *out << "tone " << request.hertz << " Hz " << request.ticks;
  }
}

}  // namespace console
