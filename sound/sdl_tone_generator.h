#pragma once
// The tone generator on the sound device, through SDL's audio subsystem.
// SDL is loaded and the device opened on a thread of the generator's own
// (the keeper), so that nobody waits for it. On PulseAudio and the disk
// driver the device stays open for the whole run and is stilled while
// nothing is queued: the callback then is not called, and SDL feeds the
// device nothing either. Closing it there would cost the next tune a new
// stream, which on such a server may take seconds to get going. Elsewhere
// (ALSA, PipeWire, the dummy driver) SDL's threads would still wake the
// process between tunes (a stilled device's buffers of silence, the
// drivers' watch for new devices), so there SDL's audio is shut down
// between tunes and brought up again for the next. The game thread places
// every request on the device's sample timeline; the audio callback
// renders them there as a band-limited square wave.
//
// A device that stops (its server killed or restarted, its stream failed)
// costs the rest of that tune's sound, never its time: the timeline then
// runs on the steady clock from where the device stopped, so every wait
// ends when the tune would have. The next tune opens the device again;
// so does every tune while a device that did not open at the start (no
// server yet) has not opened since.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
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
// and starts again with the next tune); elsewhere SDL's audio is shut down.
bool stillsByLock(std::string_view driver);

class SdlToneGenerator final : public ToneGenerator {
 public:
  enum class State { Opening, Ready, Failed };

  // Ending a generator waits until its last tone has been heard, then for
  // the keeper to release the device and SDL (or to give up an open still
  // under way), but never longer than what is left of the tune plus a
  // margin. A keeper that has not finished by then (its server stopped
  // rather than gone, which never answers) is left to finish on its own:
  // it then owns the generator and deletes it when it ends, and the
  // program need not wait for it.
  struct End {
    void operator()(SdlToneGenerator* generator) const;
  };
  using Owner = std::unique_ptr<SdlToneGenerator, End>;
  // Starts loading SDL and opening the device in the background.
  static Owner start();
  SdlToneGenerator(const SdlToneGenerator&) = delete;
  SdlToneGenerator& operator=(const SdlToneGenerator&) = delete;

  // Requests are for a Ready generator only: SDL is loaded. Ready stays
  // Ready when the device did not open at first or is lost later: the
  // tunes then keep their time on the clock, and each tries to open it.
  State state() const { return state_.load(std::memory_order_acquire); }
  // Blocks until the device is open or has failed to open.
  State waitUntilSettled();

  void tone(int hertz, int ticks) override;
  void silence(int ticks) override;
  int waitingCount() override;
  int ticksLeft() override;
  void waitBriefly() override;

  // Measuring aids: the driver SDL picked, and what the callback published.
  const char* driverName() const { return driver_.load(std::memory_order_acquire); }
  int bufferFrames() const { return bufferFrames_.load(std::memory_order_acquire); }
  ToneRenderer::Progress progress() const { return renderer_.progress(); }
  std::int64_t heardNow() const;
  // How often the device was opened again after the first time, and how
  // often it was found lost.
  int reopenCount() const { return reopens_.load(std::memory_order_relaxed); }
  int lossCount() const { return losses_.load(std::memory_order_relaxed); }

 private:
  SdlToneGenerator();
  ~SdlToneGenerator() override;
  // Whether the keeper finished in time; otherwise it has been left.
  bool finish();
  void keep();
  void openAndKeep();
  bool openDevice();
  bool bringUp(std::unique_lock<std::mutex>& lock);
  void shutDown(std::unique_lock<std::mutex>& lock);
  void calibrate();
  std::uint32_t openStream(SDL_AudioSpec& obtained);
  void learnDevice(const SDL_AudioSpec& obtained);
  void rest(std::unique_lock<std::mutex>& lock);
  void wake(std::unique_lock<std::mutex>& lock);
  void reopen(std::int64_t from, std::unique_lock<std::mutex>& lock);
  void watchFromNow();
  void watch(std::unique_lock<std::mutex>& lock);
  bool settled(std::int64_t callbacks, std::int64_t now) const;
  void lose(std::int64_t sample, std::int64_t nanos, std::unique_lock<std::mutex>& lock);
  void runByClock(std::int64_t sample, std::int64_t fromNanos);
  bool idle() const;
  void waitUntilHeard(std::chrono::steady_clock::time_point deadline);
  // The first sample not yet committed: where the device's samples are
  // handed over while it runs, the clock's reckoning while it does not.
  std::int64_t position() const;
  std::int64_t clockPosition() const;
  // Where play's return is reckoned: see waitingCount.
  std::int64_t returnPosition() const;
  static void fill(void* self, std::uint8_t* stream, int bytes);

  RequestQueue queue_;
  ToneRenderer renderer_;
  ToneTimeline timeline_;  // the game thread's; what it placed
  // The end of the last request placed, and the start of the run it
  // belongs to, for the keeper.
  std::atomic<std::int64_t> placedEnd_{0};
  std::atomic<std::int64_t> runStart_{0};

  // While the device does not run, the timeline goes on from this sample,
  // due at these nanoseconds of the steady clock (still before them).
  std::atomic<bool> byClock_{false};
  mutable std::mutex clockMutex_;
  std::int64_t clockSample_ = 0;
  std::int64_t clockNanos_ = 0;

  const SdlLibrary* sdl_ = nullptr;
  // The keeper's: the device, and whether SDL's audio is up at all.
  std::uint32_t device_ = 0;
  bool audioUp_ = false;
  // Learnt at every open: the driver SDL picked may change with the server.
  std::atomic<const char*> driver_{""};
  std::atomic<int> bufferFrames_{0};
  std::atomic<State> state_{State::Opening};
  std::atomic<int> reopens_{0};
  std::atomic<int> losses_{0};

  std::mutex mutex_;  // never taken by the callback
  std::condition_variable changed_;
  bool stopping_ = false;
  bool playing_ = false;   // requests are queued or sounding
  bool stilled_ = false;   // between tunes: see stillsByLock
  bool reopened_ = false;  // in this tune: at most once per tune
  bool kept_ = false;      // the keeper has released everything
  bool left_ = false;      // nobody waits for the keeper any more
  // The keeper's watch over a running device: its callbacks, the time and
  // the sample handed over when it was asked to run, the callbacks it last
  // saw, when, and the sample handed over then.
  std::int64_t wokeCallbacks_ = 0;
  std::int64_t wokeNanos_ = 0;
  std::int64_t wokeSample_ = 0;
  std::int64_t seenCallbacks_ = 0;
  std::int64_t seenNanos_ = 0;
  std::int64_t seenSample_ = 0;
  std::thread keeper_;
};

}  // namespace sound
