// Plays the game's ending tunes on the sound device as the game does, one
// per line read from standard input ("victory" or "death"), for the sound
// server tests: they kill and restart the server around it and record what
// it played. Prints, on the monotonic clock in nanoseconds:
//   ready DRIVER            once the device has opened (or "ready none": not
//                           yet, or no SDL)
//   played TUNE START END   the tune's first play began and its last returned
//   closed AT               at end of input, once the device is released
// A line "driver" prints the driver of the device's last opening, how often
// it was opened again and how often it was found lost.

#include <time.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "console/tune_player.h"
#include "sound/starting_tone_generator.h"
#include "tests/support/tunes.h"

namespace {

long long monotonicNanos() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  {
    sound::StartingToneGenerator generator;
    bool ready = generator.device().waitUntilSettled() == sound::SdlToneGenerator::State::Ready;
    const char* driver = generator.device().driverName();
    std::printf("ready %s\n", ready && *driver != '\0' ? driver : "none");
    console::TunePlayer player(generator);
    for (std::string line; std::getline(std::cin, line);) {
      if (line == "driver") {
        auto& device = generator.device();
        std::printf("driver %s reopens %d losses %d\n", device.driverName(), device.reopenCount(), device.lossCount());
        continue;
      }
      long long start = monotonicNanos();
      console::testing::playEnding(player, line == "victory");
      std::printf("played %s %lld %lld\n", line.c_str(), start, monotonicNanos());
    }
  }
  std::printf("closed %lld\n", monotonicNanos());
  return 0;
}
