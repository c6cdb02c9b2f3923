#include "console/sound/sdl_tone_generator.h"

#if LESO_HAVE_SDL

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

#include "console/sound/square_synth.h"
#include "console/sound/tone_timeline.h"

namespace console::sound {
namespace {

constexpr int kSampleRate = kDeviceSampleRate;
// About 5 ms: small enough that the silence after a tune's last note has
// not been rendered yet when play returns, so the next tune queues behind
// it without a gap.
constexpr Uint16 kBufferFrames = 256;
constexpr float kAmplitude = 0.25f;    // -12 dBFS

// The program owns the terminal: SDL must not write to it.
void SDLCALL swallowLog(void*, int, SDL_LogPriority, const char*) {}

// Requests go into a timeline counted in samples. The callback renders it
// ahead of the ear: when it runs, the device still holds a buffer to play
// before the one just rendered. The heard position is reckoned from that
// and the time since the callback, so play does not return while its last
// tone is still in the device.
class SdlToneGenerator final : public ToneGenerator {
 public:
  SdlToneGenerator() : timeline_(kSampleRate), synth_(kSampleRate, kAmplitude) {}

  ~SdlToneGenerator() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_Quit();
  }

  SdlToneGenerator(const SdlToneGenerator&) = delete;
  SdlToneGenerator& operator=(const SdlToneGenerator&) = delete;

  bool open() {
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlToneGenerator::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to the device, and the callback
    // always gets mono floats at our rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) return false;
    bufferFrames_ = obtained.samples;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void tone(int hertz, int ticks) override {
    std::lock_guard lock(mutex_);
    timeline_.add(hertz, ticks, rendered_);
  }

  void silence(int ticks) override { tone(0, ticks); }

  int waitingCount() override {
    std::lock_guard lock(mutex_);
    return timeline_.waitingTones(heard());
  }

  int ticksLeft() override {
    std::lock_guard lock(mutex_);
    return timeline_.toneTicksLeft(heard());
  }

  void waitBriefly() override { std::this_thread::sleep_for(std::chrono::microseconds(1700)); }

 private:
  static void SDLCALL fill(void* self, Uint8* stream, int bytes) {
    static_cast<SdlToneGenerator*>(self)->render(
        std::span(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)));
  }

  void render(std::span<float> out) {
    std::lock_guard lock(mutex_);
    synth_.render(timeline_, rendered_, out);
    rendered_ += static_cast<std::int64_t>(out.size());
    lastFill_ = std::chrono::steady_clock::now();
    timeline_.dropUntil(heard());
  }

  std::int64_t heard() const {
    auto sinceFill = std::chrono::duration<double>(std::chrono::steady_clock::now() - lastFill_).count();
    auto played = std::min(static_cast<std::int64_t>(sinceFill * kSampleRate), bufferFrames_);
    return rendered_ - 2 * bufferFrames_ + played;
  }

  SDL_AudioDeviceID device_ = 0;
  std::int64_t bufferFrames_ = kBufferFrames;
  std::mutex mutex_;  // between the callback's thread and the program's
  ToneTimeline timeline_;
  SquareSynth synth_;
  std::int64_t rendered_ = 0;  // samples handed to the device so far
  std::chrono::steady_clock::time_point lastFill_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<ToneGenerator> openSdlToneGenerator() {
  SDL_LogSetOutputFunction(&swallowLog, nullptr);
  // Ctrl+C and kill belong to the program, not to SDL.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    SDL_Quit();
    return nullptr;
  }
  auto generator = std::make_unique<SdlToneGenerator>();  // owns SDL from here
  if (!generator->open()) return nullptr;
  return generator;
}

}  // namespace console::sound

#else

namespace console::sound {

std::unique_ptr<ToneGenerator> openSdlToneGenerator() { return nullptr; }

}  // namespace console::sound

#endif
