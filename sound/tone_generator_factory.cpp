#include "sound/tone_generator_factory.h"

#include <mutex>

#include "sound/silent_tone_generator.h"

#ifdef __EMSCRIPTEN__
#include "sound/web_tone_generator.h"
#else
#include <cstdlib>

#if LESO_HAVE_SDL
#include "sound/sound_output_probe.h"
#include "sound/starting_tone_generator.h"
#endif
#endif

namespace sound {

using console::ToneGenerator;

namespace {
std::mutex pathMutex;
std::string pathName;
}  // namespace

std::string soundPathName() {
  std::lock_guard lock(pathMutex);
  return pathName;
}

void noteSoundPath(std::string_view name) {
  std::lock_guard lock(pathMutex);
  pathName = name;
}

#ifdef __EMSCRIPTEN__

// The page's audio, silent on its own clock until the browser lets it sound.
std::unique_ptr<ToneGenerator> openToneGenerator(SoundChoice choice) {
  if (choice == SoundChoice::Silent) return std::make_unique<SilentToneGenerator>();
  return std::make_unique<WebToneGenerator>();
}

#else

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool inRemoteSession() { return isSet("SSH_CONNECTION") || isSet("SSH_CLIENT") || isSet("SSH_TTY"); }

std::unique_ptr<ToneGenerator> openToneGenerator(SoundChoice choice) {
#if LESO_HAVE_SDL
  // Where nothing could ever sound, SDL is not even loaded.
  if (choice == SoundChoice::Automatic && !inRemoteSession() && soundOutputMayExist()) {
    return std::make_unique<StartingToneGenerator>();
  }
#else
  (void)choice;
#endif
  return std::make_unique<SilentToneGenerator>();
}

#endif

}  // namespace sound
