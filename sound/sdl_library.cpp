/*
 * Opens SDL's shared library and fills one static table with the addresses of the functions the
 * sound code calls. A caller gets the full table or null, not one with gaps.
 */
#include "sound/sdl_library.h"

#include <dlfcn.h>

namespace sound {
namespace {

template <typename Function>
bool find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

const SdlLibrary* loadOnce() {
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  // Static, so that the pointer returned outlives this call.
  static SdlLibrary library;
  bool complete = find(handle, "SDL_SetHint", library.setHint) && find(handle, "SDL_Init", library.init) &&
                  find(handle, "SDL_Quit", library.quit) && find(handle, "SDL_InitSubSystem", library.initSubSystem) &&
                  find(handle, "SDL_QuitSubSystem", library.quitSubSystem) &&
                  find(handle, "SDL_GetError", library.getError) &&
                  find(handle, "SDL_LogSetOutputFunction", library.logSetOutputFunction) &&
                  find(handle, "SDL_OpenAudioDevice", library.openAudioDevice) &&
                  find(handle, "SDL_CloseAudioDevice", library.closeAudioDevice) &&
                  find(handle, "SDL_PauseAudioDevice", library.pauseAudioDevice) &&
                  find(handle, "SDL_LockAudioDevice", library.lockAudioDevice) &&
                  find(handle, "SDL_UnlockAudioDevice", library.unlockAudioDevice) &&
                  find(handle, "SDL_GetCurrentAudioDriver", library.getCurrentAudioDriver) &&
                  find(handle, "SDL_GetAudioDeviceStatus", library.getAudioDeviceStatus);
  if (!complete) {
    // Addresses already found may become invalid with the handle, but the table that holds them is
    // not handed out.
    dlclose(handle);
    return nullptr;
  }
  return &library;
}

}  // namespace

const SdlLibrary* SdlLibrary::load() {
  // Runs once, and a null result is kept too: a library installed later is not noticed until the
  // program starts again.
  static const SdlLibrary* library = loadOnce();
  return library;
}

}  // namespace sound
