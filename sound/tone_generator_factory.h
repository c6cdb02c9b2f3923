#pragma once
// sound/ holds the tone generators behind the console's ToneGenerator seam:
// SDL2, loaded at run time; the page's audio worklet; the silent one.
//
// The tone generator of the program: the sound device where there is one
// to hear, otherwise a silent generator that keeps the tunes' timing.

#include <memory>
#include <string>
#include <string_view>

#include "console/tone_generator.h"

namespace sound {

using console::ToneGenerator;

enum class SoundChoice {
  // The sound device, unless nobody would hear it: a remote session, or a
  // machine with no sound output at all (no device, server or driver choice).
  Automatic,
  // The silent generator: no sound library is loaded, no device opened.
  Silent,
};

// Returns at once: the device, if any, is opened in the background.
std::unique_ptr<ToneGenerator> openToneGenerator(SoundChoice choice = SoundChoice::Automatic);

// Over SSH the sound device is the remote machine's: nobody would hear it.
bool inRemoteSession();

// The sound path the device last opened on (SDL's driver name), for what is
// said after the game; empty when none opened.
std::string soundPathName();
void noteSoundPath(std::string_view name);

}  // namespace sound
