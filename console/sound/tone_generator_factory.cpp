#include "console/sound/tone_generator_factory.h"

#include <cstdlib>

#include "console/sound/sdl_tone_generator.h"
#include "console/sound/silent_tone_generator.h"

namespace console::sound {
namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Over SSH the sound device is the remote machine's: nobody would hear it.
bool inRemoteSession() { return isSet("SSH_CONNECTION") || isSet("SSH_TTY"); }

}  // namespace

std::unique_ptr<ToneGenerator> openToneGenerator() {
  if (!inRemoteSession()) {
    if (auto device = openSdlToneGenerator()) return device;
  }
  return std::make_unique<SilentToneGenerator>();
}

}  // namespace console::sound
