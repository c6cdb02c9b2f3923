#pragma once
// What the sound libraries have to say goes to standard error, which the
// program shows once it has handed the terminal back. The audio stack's
// probe for a device is the exception: on a machine without a sound card
// it lists every device it tried, and the program says that in one line of
// its own instead.

#include "sound/sdl_library.h"

namespace sound {

// SDL's log, each message as a line on standard error.
void sendSdlLogToStderr(const SdlLibrary& sdl);

// Around opening the device: libasound's messages are held back and
// counted (when SDL has loaded libasound at all).
void holdAudioProbeMessages();
// After the attempt: when it failed, one line with SDL's reason; when it
// worked, the held messages as they were, and from here on libasound's
// messages go to standard error as they come; when it failed, they are
// dropped from here on.
void settleAudioProbe(bool opened, const char* sdlError);
// After another attempt that failed: what it said is dropped, and so is
// what libasound says from here on.
void dropAudioProbeMessages();

}  // namespace sound
