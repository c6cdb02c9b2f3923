#pragma once
// SDL's audio functions, looked up at run time. The program is not linked
// against SDL: the library is loaded only when sound is to be played, so a
// muted or remote game never loads it, and a system without it still runs.

#include <SDL.h>

namespace sound {

struct SdlLibrary {
  decltype(&SDL_SetHint) setHint;
  decltype(&SDL_Init) init;
  decltype(&SDL_Quit) quit;
  decltype(&SDL_InitSubSystem) initSubSystem;
  decltype(&SDL_QuitSubSystem) quitSubSystem;
  decltype(&SDL_GetError) getError;
  decltype(&SDL_LogSetOutputFunction) logSetOutputFunction;
  decltype(&SDL_OpenAudioDevice) openAudioDevice;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
  decltype(&SDL_LockAudioDevice) lockAudioDevice;
  decltype(&SDL_UnlockAudioDevice) unlockAudioDevice;
  decltype(&SDL_GetCurrentAudioDriver) getCurrentAudioDriver;
  decltype(&SDL_GetAudioDeviceStatus) getAudioDeviceStatus;

  // Loads the library on first use and keeps it for the rest of the run;
  // null when it or one of its functions is missing. Thread-safe.
  static const SdlLibrary* load();
};

}  // namespace sound
