#pragma once
// The sound device's generator while it is still being opened: until SDL
// is loaded and the device opened or found missing, the requests keep
// their time like the silent generator's, and the first request after that
// and once the silent one has run dry goes to the device's generator
// (which, without a device, keeps their time and tries it again at each
// tune). Without SDL, the tunes stay silent and keep their time.

#include "sound/sdl_tone_generator.h"
#include "sound/silent_tone_generator.h"

namespace sound {

using console::ToneGenerator;

class StartingToneGenerator final : public ToneGenerator {
 public:
  StartingToneGenerator();

  void tone(int hertz, int ticks) override;
  void silence(int ticks) override;
  int waitingCount() override;
  int ticksLeft() override;
  void waitBriefly() override;

  // True once requests go to the sound device.
  bool onDevice() const { return current_ == device_.get(); }
  SdlToneGenerator& device() { return *device_; }

 private:
  ToneGenerator& current();

  SilentToneGenerator silent_;
  SdlToneGenerator::Owner device_;
  ToneGenerator* current_;
};

}  // namespace sound
