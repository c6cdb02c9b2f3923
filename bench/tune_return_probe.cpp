// Plays an ending tune on the sound device the way the game does and
// prints, for every play that sounds notes, the moment it returned (the
// monotonic clock in nanoseconds). bench/sound_bench.py records what the
// device really played and compares.
//
//   build/bench/tune_return_probe victory|death
//   build/bench/tune_return_probe aliasing
//
// The second form prints, for every note of the frequency table, how far
// under the fundamental the strongest alias of the synthesized square lies.
// The backend is SDL's choice, steered by SDL_AUDIODRIVER as usual.

#include <dirent.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console/tune_player.h"
#include "sound/sdl_tone_generator.h"
#include "tests/sound/spectrum.h"

namespace {

long long monotonicNanos() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

sound::SdlToneGenerator* probed = nullptr;

// Every thread's switches, willing and not: how often the process woke.
long long contextSwitches() {
  long long total = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return 0;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::string path = std::string("/proc/self/task/") + entry->d_name + "/status";
    if (FILE* status = std::fopen(path.c_str(), "r")) {
      char line[256];
      long long value = 0;
      while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "voluntary_ctxt_switches: %lld", &value) == 1) total += value;
        if (std::sscanf(line, "nonvoluntary_ctxt_switches: %lld", &value) == 1) total += value;
      }
      std::fclose(status);
    }
  }
  closedir(tasks);
  return total;
}

void playTimed(console::TunePlayer& player, const std::string& text, bool sounds) {
  player.play(text);
  if (!sounds) return;
  long long now = monotonicNanos();
  auto p = probed->progress();
  std::printf("return %lld heard %lld rendered %lld hold %lld\n", now, static_cast<long long>(probed->heardNow()),
              static_cast<long long>(p.renderedEnd), static_cast<long long>(p.hold));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "aliasing") == 0) {
    double worst = -1000;
    int worstHertz = 0;
    for (int hertz : sound::everyNoteOfTheTable()) {
      double decibels = sound::strongestNonHarmonicDecibels(hertz, sound::kDeviceSampleRate);
      std::printf("%5d Hz %7.1f dB\n", hertz, decibels);
      if (decibels > worst) worst = decibels, worstHertz = hertz;
    }
    std::printf("worst %.1f dB at %d Hz\n", worst, worstHertz);
    return 0;
  }
  bool victory = argc > 1 && std::strcmp(argv[1], "victory") == 0;
  auto device = sound::SdlToneGenerator::start();
  sound::SdlToneGenerator& generator = *device;
  if (generator.waitUntilSettled() != sound::SdlToneGenerator::State::Ready) {
    std::printf("no device\n");
    return 1;
  }
  // What the device holds is learnt from the stream's first callbacks, so
  // it is printed after the tune, not here.
  std::printf("driver %s buffer %d\n", generator.driverName(), generator.bufferFrames());
  std::printf("start %lld\n", monotonicNanos());
  std::fflush(stdout);
  probed = &generator;
  console::TunePlayer player(generator);
  console::Text tune;
  if (victory) {
    tune = "CDEFGAB";
    playTimed(player, "L16", false);
    for (int octave = 0; octave <= 6; ++octave) {
      playTimed(player, "O " + std::to_string(octave), false);
      playTimed(player, "X" + player.stringRef(tune), true);
    }
  } else {
    tune = "ddd";
    playTimed(player, "l4", false);
    playTimed(player, "o 2", false);
    playTimed(player, "x" + player.stringRef(tune), true);
    tune = "c";
    playTimed(player, "l2", false);
    playTimed(player, "o 2", false);
    playTimed(player, "x" + player.stringRef(tune), true);
  }
  std::printf("hold %lld\n", static_cast<long long>(generator.progress().hold));
  // Let the recording catch the end before the device closes; meanwhile
  // the device is paused, and the callback should not run at all.
  timespec rest{0, 300'000'000};
  nanosleep(&rest, nullptr);
  auto before = generator.progress().callbacks;
  long long switchesBefore = contextSwitches();
  timespec second{1, 0};
  nanosleep(&second, nullptr);
  std::printf("idle callbacks per second %lld, wake-ups of all threads %lld\n",
              static_cast<long long>(generator.progress().callbacks - before), contextSwitches() - switchesBefore);
  return 0;
}
