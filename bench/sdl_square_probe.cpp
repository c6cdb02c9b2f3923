// The least a program can do to sound a square through SDL: open the
// default device as the game does (48 kHz mono floats, 512-frame buffers),
// play a quarter second of 440 Hz, close. bench/sound_bench.py reads its
// peak memory, the floor the game's sound path is held to.
//
//   build/bench/sdl_square_probe

#include <SDL.h>

#include <cstdio>

namespace {

int phase = 0;

void square(void*, Uint8* stream, int bytes) {
  auto* out = reinterpret_cast<float*>(stream);
  for (int i = 0; i < bytes / static_cast<int>(sizeof(float)); ++i, ++phase) {
    out[i] = (phase / 54) % 2 == 0 ? 0.25f : -0.25f;  // 48000 / 440 / 2 samples a half
  }
}

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::printf("no audio: %s\n", SDL_GetError());
    return 1;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &square;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    std::printf("no device: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_PauseAudioDevice(device, 0);
  SDL_Delay(250);
  SDL_CloseAudioDevice(device);
  SDL_Quit();
  std::printf("driver played\n");
  return 0;
}
