#include "console/sound/tone_generator_factory.h"

#include "console/sound/silent_tone_generator.h"

#ifdef __EMSCRIPTEN__
#include "console/sound/web_tone_generator.h"
#else
#include <cstdlib>

#include "console/sound/sdl_tone_generator.h"
#endif

namespace console::sound {

#ifdef __EMSCRIPTEN__

// The page's audio, silent on its own clock until the browser lets it sound.
std::unique_ptr<ToneGenerator> openToneGenerator() { return std::make_unique<WebToneGenerator>(); }

#else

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

#endif

}  // namespace console::sound
