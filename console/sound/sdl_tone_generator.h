#pragma once
// The tone generator on the sound device, through SDL's audio subsystem.
// One device stays open for the whole run; an audio callback renders the
// queued requests as a band-limited square wave.

#include <memory>

#include "console/tone_generator.h"

namespace console::sound {

// The device plays mono 32-bit floats at this rate.
inline constexpr int kDeviceSampleRate = 48000;

// Null when SDL's audio cannot start or no device opens. Destroying the
// generator silences it and releases the device and SDL.
std::unique_ptr<ToneGenerator> openSdlToneGenerator();

}  // namespace console::sound
