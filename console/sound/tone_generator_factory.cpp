#include "console/sound/tone_generator_factory.h"

#include <cstdlib>

#include "console/sound/silent_tone_generator.h"
#if LESO_HAVE_SDL
#include "console/sound/starting_tone_generator.h"
#endif

namespace console::sound {
namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool inRemoteSession() { return isSet("SSH_CONNECTION") || isSet("SSH_CLIENT") || isSet("SSH_TTY"); }

std::unique_ptr<ToneGenerator> openToneGenerator(SoundChoice choice) {
#if LESO_HAVE_SDL
  if (choice == SoundChoice::Automatic && !inRemoteSession()) return std::make_unique<StartingToneGenerator>();
#else
  (void)choice;
#endif
  return std::make_unique<SilentToneGenerator>();
}

}  // namespace console::sound
