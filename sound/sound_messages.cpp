#include "sound/sound_messages.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace sound {
namespace {

void writeLine(const char* text, int length) {
  if (length <= 0) return;
  if (write(STDERR_FILENO, text, static_cast<std::size_t>(length)) < 0) {
    // Nowhere left to say it.
  }
}

void SDLCALL logLine(void*, int, SDL_LogPriority, const char* message) {
  char line[1024];
  int n = std::snprintf(line, sizeof line, "lesogoryevka: SDL: %s\n", message);
  writeLine(line, std::min(n, static_cast<int>(sizeof line) - 1));
}

// libasound may call its handler from SDL's threads as well as ours.
std::mutex probeMutex;
bool holding = false;
char held[4096];
int heldLength = 0;

void alsaMessage(const char* file, int line, const char* function, int err, const char* format, ...) {
  char text[1024];
  int n = std::snprintf(text, sizeof text, "lesogoryevka: ALSA: %s:%d (%s) ", file, line, function);
  va_list args;
  va_start(args, format);
  if (n > 0 && n < static_cast<int>(sizeof text)) {
    n += std::vsnprintf(text + n, sizeof text - static_cast<std::size_t>(n), format, args);
  }
  va_end(args);
  if (err != 0 && n > 0 && n < static_cast<int>(sizeof text)) {
    n +=
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ": %s", std::strerror(err < 0 ? -err : err));
  }
  n = std::min(n, static_cast<int>(sizeof text) - 2);
  if (n < 0) return;
  text[n++] = '\n';
  std::lock_guard lock(probeMutex);
  if (!holding) {
    writeLine(text, n);
    return;
  }
  int room = static_cast<int>(sizeof held) - heldLength;
  if (n <= room) {
    std::memcpy(held + heldLength, text, static_cast<std::size_t>(n));
    heldLength += n;
  }
}

using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

}  // namespace

void sendSdlLogToStderr(const SdlLibrary& sdl) { sdl.logSetOutputFunction(&logLine, nullptr); }

void holdAudioProbeMessages() {
  // Only when SDL has loaded libasound already: the program never loads it.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (alsa == nullptr) return;
  auto setHandler = reinterpret_cast<SetAlsaHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) {
    std::lock_guard lock(probeMutex);
    holding = true;
    setHandler(&alsaMessage);
  }
  dlclose(alsa);  // SDL still holds its own reference
}

void settleAudioProbe(bool opened, const char* sdlError) {
  std::lock_guard lock(probeMutex);
  if (opened) {
    writeLine(held, heldLength);
  } else {
    char line[1024];
    int n = std::snprintf(line, sizeof line, "lesogoryevka: без звука: %s\n", sdlError);
    writeLine(line, std::min(n, static_cast<int>(sizeof line) - 1));
  }
  // Without a device the probe goes on failing the same way (SDL looks
  // for new devices now and then): the line above has said it all.
  holding = !opened;
  heldLength = 0;
}

void dropAudioProbeMessages() {
  std::lock_guard lock(probeMutex);
  holding = true;
  heldLength = 0;
}

}  // namespace sound
