#pragma once
// The tone generator of the program: the sound device where there is one
// to hear, otherwise a silent generator that keeps the tunes' timing.

#include <memory>

#include "console/tone_generator.h"

namespace console::sound {

std::unique_ptr<ToneGenerator> openToneGenerator();

}  // namespace console::sound
