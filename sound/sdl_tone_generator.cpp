#include "sound/sdl_tone_generator.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <span>

#include "sound/audio_thread_priority.h"
#include "sound/sdl_library.h"
#include "sound/sound_messages.h"

namespace sound {
namespace {

constexpr float kAmplitude = SquareSynth::kLevel;
// Room for the longest tune (49 notes, each a tone and a silence) with
// room to spare: play waits until its tune has all but sounded out, so
// more slots would only be memory, touched on every sound path.
constexpr std::size_t kQueueSlots = 256;
// How long the device runs on silence after opening, so that the callback
// learns how far ahead of the ear the device asks for samples.
constexpr auto kCalibration = std::chrono::milliseconds(120);
constexpr std::int64_t kCalibrationCallbacks = 6;
constexpr auto kCalibrationLimit = std::chrono::milliseconds(1000);
// How often the keeper looks whether the queue has sounded out.
constexpr auto kIdleCheck = std::chrono::milliseconds(20);
// How long, past what its samples last, the end waits for the last tone
// to be heard before it gives up on a device that has stopped playing.
constexpr auto kHeardGrace = std::chrono::milliseconds(250);

std::int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::int64_t holdFloorOf(std::string_view driver, int bufferFrames) {
  // A sound server asks for the next buffer once it has room for it, and
  // keeps only part of its latency in the client's queue, which the pace
  // shows; PulseAudio puts the rest in its sink, measured at three
  // quarters of a buffer. Any other device asks while it still plays the
  // last buffer it got (more, where its first callbacks show more).
  if (driver == "pulseaudio") return std::int64_t{bufferFrames} * 3 / 4;
  return bufferFrames;
}

bool stillsByLock(std::string_view driver) {
  // Where SDL's own thread calls back and waits on the device's lock;
  // PipeWire's backend calls back from the client library's loop, which
  // the lock would stop for good.
  return driver == "pulseaudio" || driver == "alsa" || driver == "disk";
}

SdlToneGenerator::SdlToneGenerator()
    : queue_(kQueueSlots), renderer_(queue_, kDeviceSampleRate, kAmplitude), timeline_(kDeviceSampleRate) {
  // The sound server's client library reads it when the stream is made,
  // on the keeper's thread: set here, before that thread exists.
  setenv("PULSE_LATENCY_MSEC", kPulseLatencyMilliseconds, 0);
  keeper_ = std::thread([this] { openAndKeep(); });
}

SdlToneGenerator::~SdlToneGenerator() {
  if (state() == State::Ready) waitUntilHeard();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  keeper_.join();
}

SdlToneGenerator::State SdlToneGenerator::waitUntilSettled() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return state() != State::Opening; });
  return state();
}

void SdlToneGenerator::fill(void* self, std::uint8_t* stream, int bytes) {
  auto* generator = static_cast<SdlToneGenerator*>(self);
  generator->renderer_.render(
      std::span(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)), steadyNanos());
}

std::uint32_t SdlToneGenerator::openStream(SDL_AudioSpec& obtained) {
  SDL_AudioSpec wanted{};
  wanted.freq = kDeviceSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceBufferFrames;
  wanted.callback = &SdlToneGenerator::fill;
  wanted.userdata = this;
  renderer_.startStream();
  // SDL converts for the device: the callback always gets mono floats at
  // our rate. The buffer may grow to the device's own size: buffers of
  // another size would wait in SDL between the callback and the device,
  // unseen by the callback's reckoning of what the device holds.
  auto threadsBefore = threadsOfThisProcess();
  std::uint32_t device = sdl_->openAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  raiseThreadsStartedSince(threadsBefore);
  return device;
}

bool SdlToneGenerator::openDevice() {
  sdl_ = SdlLibrary::load();
  if (sdl_ == nullptr) return false;  // no SDL on this system: silence, quietly
  sendSdlLogToStderr(*sdl_);
  // Ctrl+C and kill belong to the program, not to SDL.
  sdl_->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl_->init(SDL_INIT_AUDIO) != 0) {
    settleAudioProbe(false, sdl_->getError());
    sdl_->quit();
    sdl_ = nullptr;
    return false;
  }
  holdAudioProbeMessages();
  SDL_AudioSpec obtained{};
  device_ = openStream(obtained);
  settleAudioProbe(device_ != 0, sdl_->getError());
  if (device_ == 0) {
    sdl_->quit();
    sdl_ = nullptr;
    return false;
  }
  bufferFrames_ = obtained.samples;
  driver_ = sdl_->getCurrentAudioDriver();
  if (driver_ == nullptr) driver_ = "";
  renderer_.setHoldFloor(holdFloorOf(driver_, bufferFrames_));
  return true;
}

void SdlToneGenerator::calibrate() {
  sdl_->pauseAudioDevice(device_, 0);
  auto start = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  for (;;) {
    auto elapsed = std::chrono::steady_clock::now() - start;
    if (stopping_ || elapsed >= kCalibrationLimit) break;
    if (elapsed >= kCalibration && renderer_.progress().callbacks >= kCalibrationCallbacks) break;
    changed_.wait_for(lock, std::chrono::milliseconds(5));
  }
}

void SdlToneGenerator::still(bool stilled, std::unique_lock<std::mutex>& lock) {
  if (stilled == stilled_) return;
  stilled_ = stilled;
  if (stillsByLock(driver_)) {
    if (stilled) {
      sdl_->lockAudioDevice(device_);
    } else {
      sdl_->unlockAudioDevice(device_);
    }
    return;
  }
  // A paused device elsewhere still wakes the process for every buffer of
  // silence SDL feeds it: between tunes its stream is closed instead, and
  // the next tune waits for a new one. The samples go on from where the
  // last stream stopped, so what the game thread placed stays in place.
  lock.unlock();
  if (stilled) {
    sdl_->closeAudioDevice(device_);
    device_ = 0;
  } else {
    SDL_AudioSpec obtained{};
    device_ = openStream(obtained);
    if (device_ != 0) {
      sdl_->pauseAudioDevice(device_, 0);
    } else {
      // The server has gone: the tunes go silent, and nobody waits for them.
      state_.store(State::Failed, std::memory_order_release);
    }
  }
  lock.lock();
}

void SdlToneGenerator::openAndKeep() {
  bool opened = openDevice();
  if (opened) calibrate();
  {
    std::lock_guard lock(mutex_);
    state_.store(opened ? State::Ready : State::Failed, std::memory_order_release);
  }
  changed_.notify_all();
  if (!opened) return;

  std::unique_lock lock(mutex_);
  while (!stopping_ && state() == State::Ready) {
    still(!playing_, lock);
    if (!playing_) {
      changed_.wait(lock, [this] { return stopping_ || playing_; });
      continue;
    }
    changed_.wait_for(lock, kIdleCheck);
    if (idle()) playing_ = false;
  }
  if (stillsByLock(driver_)) still(false, lock);  // SDL's thread must run to end
  lock.unlock();
  if (device_ != 0) sdl_->closeAudioDevice(device_);
  sdl_->quit();
}

bool SdlToneGenerator::idle() const {
  std::int64_t end = placedEnd_.load(std::memory_order_acquire);
  // What the device was handed plays on while it is stilled; a closed
  // stream drops it, so there the ear must have reached the end of the
  // silence after the last tone, which is longer than its reckoning can be
  // off.
  if (stillsByLock(driver_)) return renderPosition() >= end;
  return heardNow() >= end;
}

std::int64_t SdlToneGenerator::heardNow() const {
  return heardSample(renderer_.progress(), steadyNanos(), kDeviceSampleRate);
}

void SdlToneGenerator::waitUntilHeard() {
  // To the end of the silence after the last tone, which is longer than
  // the reckoning of the ear can be off: closing the device drops what it
  // still holds.
  std::int64_t end = placedEnd_.load(std::memory_order_relaxed);  // 0 before the first tune
  std::int64_t left = end - heardNow();
  if (left <= 0) return;
  auto deadline =
      std::chrono::steady_clock::now() + std::chrono::microseconds(left * 1'000'000 / kDeviceSampleRate) + kHeardGrace;
  while (heardNow() < end && std::chrono::steady_clock::now() < deadline) waitBriefly();
}

void SdlToneGenerator::tone(int hertz, int ticks) {
  if (state() != State::Ready) return;
  // A run that has run dry starts two buffers on: a callback under way may
  // have claimed the next buffer already, and a device that starts again
  // may lose the first samples it gets.
  auto placed = timeline_.add(hertz, ticks, renderPosition(), 2 * std::int64_t{bufferFrames_});
  if (placed.end <= placed.start) return;
  placedEnd_.store(placed.end, std::memory_order_release);
  {
    // The device must run to make room, or to sound what was just placed.
    std::lock_guard lock(mutex_);
    playing_ = true;
  }
  changed_.notify_all();
  while (!queue_.push({placed.hertz, placed.start, placed.end})) waitBriefly();
}

void SdlToneGenerator::silence(int ticks) { tone(0, ticks); }

// Play's return is reckoned at the render position, where samples are
// handed to the device, not at the ear, which is a device buffer or two
// behind it, and one buffer on from there: a callback claims a whole
// buffer at once, so the callback after the one in which play sees its
// last tone end may already claim the silence after it. Play then returns
// while that silence is still a callback's time ahead of the render
// position, and the next play continues the timeline exactly, with no gap
// at the join. The cost is that play returns up to a few buffers before
// its last tone is heard. In this game nothing is drawn between the plays
// of a tune, and the program waits for the last tone to be heard before it
// closes the device (see the destructor).
std::int64_t SdlToneGenerator::returnPosition() const { return renderPosition() + bufferFrames_; }

int SdlToneGenerator::waitingCount() {
  if (state() != State::Ready) return 0;
  timeline_.dropUntil(renderPosition());
  return timeline_.waitingTones(returnPosition());
}

int SdlToneGenerator::ticksLeft() { return state() == State::Ready ? timeline_.toneTicksLeft(returnPosition()) : 0; }

void SdlToneGenerator::waitBriefly() { std::this_thread::sleep_for(console::Ticks(1)); }

}  // namespace sound
