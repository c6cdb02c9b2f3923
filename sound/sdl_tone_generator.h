#pragma once
// The tone generator on the sound device, through SDL's audio subsystem.
// SDL is loaded and the device opened on a thread of the generator's own,
// so that nobody waits for it. Where SDL's own thread feeds the device
// (PulseAudio, ALSA, disk), the device stays open for the whole run and is
// stilled while nothing is queued: the callback then is not called, and
// SDL feeds the device nothing either. Closing it there would cost the
// next tune a new stream, which on such a server may take seconds to get
// going. Elsewhere (PipeWire, the dummy driver) a stilled device would
// still wake the process for every buffer, so its stream is closed
// between tunes and opened again for the next. The game thread places every request on
// the device's sample timeline; the audio callback renders them there as a
// band-limited square wave.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>

#include "console/tone_generator.h"
#include "sound/request_queue.h"
#include "sound/tone_renderer.h"
#include "sound/tone_timeline.h"

struct SDL_AudioSpec;

namespace sound {

using console::ToneGenerator;

// The device plays mono 32-bit floats at this rate, in buffers of this
// many frames or the device's own size where that is larger: about 21 ms,
// which a busy machine still refills in time (SDL's ALSA driver keeps two
// of them on the device).
inline constexpr int kDeviceSampleRate = 48000;
inline constexpr int kDeviceBufferFrames = 1024;
// What a PulseAudio server keeps of the stream, in milliseconds, unless
// the user has chosen otherwise: SDL asks for no more than one buffer,
// which a busy machine does not refill in time.
inline constexpr const char* kPulseLatencyMilliseconds = "40";

struct SdlLibrary;

// The least an SDL audio driver's device holds when it asks for the next
// buffer, in samples: what plays between the callback and the ear that the
// callbacks' pace does not show.
std::int64_t holdFloorOf(std::string_view driver, int bufferFrames);

// Whether the driver's device is stilled between tunes by holding SDL's
// lock on it, so that SDL stops feeding it silence (the device runs dry
// and starts again with the next tune); elsewhere its stream is closed.
bool stillsByLock(std::string_view driver);

class SdlToneGenerator final : public ToneGenerator {
 public:
  enum class State { Opening, Ready, Failed };

  // Starts loading SDL and opening the device in the background.
  SdlToneGenerator();
  // Waits until the last tone has been heard, then silences the device and
  // releases it and SDL; waits for an open still under way.
  ~SdlToneGenerator() override;
  SdlToneGenerator(const SdlToneGenerator&) = delete;
  SdlToneGenerator& operator=(const SdlToneGenerator&) = delete;

  // Requests are for a Ready generator only.
  State state() const { return state_.load(std::memory_order_acquire); }
  // Blocks until the device is open or has failed to open.
  State waitUntilSettled();

  void tone(int hertz, int ticks) override;
  void silence(int ticks) override;
  int waitingCount() override;
  int ticksLeft() override;
  void waitBriefly() override;

  // Measuring aids: the driver SDL picked, and what the callback published.
  const char* driverName() const { return driver_; }
  int bufferFrames() const { return bufferFrames_; }
  ToneRenderer::Progress progress() const { return renderer_.progress(); }
  std::int64_t heardNow() const;

 private:
  void openAndKeep();
  bool openDevice();
  void calibrate();
  std::uint32_t openStream(SDL_AudioSpec& obtained);
  void still(bool stilled, std::unique_lock<std::mutex>& lock);
  bool idle() const;
  void waitUntilHeard();
  // The first sample not yet handed to the device.
  std::int64_t renderPosition() const { return renderer_.handedOver(); }
  // Where play's return is reckoned: see waitingCount.
  std::int64_t returnPosition() const;
  static void fill(void* self, std::uint8_t* stream, int bytes);

  RequestQueue queue_;
  ToneRenderer renderer_;
  ToneTimeline timeline_;  // the game thread's; what it placed
  // The end of the last request placed, for the keeper.
  std::atomic<std::int64_t> placedEnd_{0};

  const SdlLibrary* sdl_ = nullptr;
  std::uint32_t device_ = 0;
  const char* driver_ = "";
  int bufferFrames_ = 0;
  std::atomic<State> state_{State::Opening};

  std::mutex mutex_;  // never taken by the callback
  std::condition_variable changed_;
  bool stopping_ = false;
  bool playing_ = false;  // requests are queued or sounding
  bool stilled_ = false;  // between tunes: see stillsByLock
  std::thread keeper_;
};

}  // namespace sound
