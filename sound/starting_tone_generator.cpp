#include "sound/starting_tone_generator.h"

namespace sound {

using console::ToneGenerator;

StartingToneGenerator::StartingToneGenerator() : device_(SdlToneGenerator::start()), current_(&silent_) {}

ToneGenerator& StartingToneGenerator::current() {
  // Switching in the middle of a run would move its remaining requests to
  // another clock: only an idle silent generator hands over.
  if (current_ == &silent_ && device_->state() == SdlToneGenerator::State::Ready && silent_.idle()) {
    current_ = device_.get();
  }
  return *current_;
}

void StartingToneGenerator::tone(int hertz, int ticks) { current().tone(hertz, ticks); }
void StartingToneGenerator::silence(int ticks) { current().silence(ticks); }
int StartingToneGenerator::waitingCount() { return current().waitingCount(); }
int StartingToneGenerator::ticksLeft() { return current().ticksLeft(); }
void StartingToneGenerator::waitBriefly() { current().waitBriefly(); }

}  // namespace sound
