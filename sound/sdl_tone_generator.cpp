#include "sound/sdl_tone_generator.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <span>

#include "sound/audio_thread_priority.h"
#include "sound/sdl_library.h"
#include "sound/sound_messages.h"
#include "sound/tone_generator_factory.h"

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
// Right after the device is asked to run, it is watched more often: a
// stream that died between tunes shows it at its first buffers, before the
// tune's first tone, and is opened again in time for it.
constexpr auto kWakeCheck = std::chrono::milliseconds(5);
constexpr std::int64_t kWakeWatchNanos = 60'000'000;
// How long, past what its samples last, the end waits for the last tone
// to be heard before it gives up on a device that has stopped playing.
constexpr auto kHeardGrace = std::chrono::milliseconds(250);
// How long the end waits at least for the keeper to release the device and
// SDL once the tune has been heard (it waits up to the heard grace's end
// where that is later). A healthy device closes in a few buffers' time;
// one whose server is stopped never does, and is left to its keeper.
constexpr auto kReleaseGrace = std::chrono::milliseconds(100);
// A running device that has not called back for this long has stopped (its
// server is gone): longer than any stall of a busy machine under which the
// tunes still sounded whole, short enough that the tune's time goes on
// from where the device stopped well within its grace.
constexpr std::int64_t kStallNanos = 250'000'000;
// A device asked to run that has not yet called back at its pace may be a
// new stream still filling up, or a server's sink that slept: PulseAudio's
// null sink takes up to its 2 s block to take up a new stream. Until then
// it has longer; a tune's time is kept from its last callback either way.
constexpr std::int64_t kStartCallbacks = 8;
constexpr std::int64_t kStartNanos = 2'500'000'000;
constexpr std::int64_t kSettleNanos = 500'000'000;
// How long a tune waits for the device to open before its time runs on
// without it; a device that opens later takes up the tune where it is.
constexpr std::int64_t kOpenWaitNanos = 300'000'000;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

std::int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t samplesIn(std::int64_t nanos) {
  // Whole seconds and the rest apart, so that no product overflows.
  return nanos / kNanosPerSecond * kDeviceSampleRate + nanos % kNanosPerSecond * kDeviceSampleRate / kNanosPerSecond;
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
  // Where SDL's own thread calls back and waits on the device's lock, and
  // nothing else of SDL's wakes: PipeWire's backend calls back from the
  // client library's loop, which the lock would stop for good, and SDL's
  // ALSA driver looks for new cards ten times a second while it is up.
  return driver == "pulseaudio" || driver == "disk";
}

SdlToneGenerator::SdlToneGenerator()
    : queue_(kQueueSlots), renderer_(queue_, kDeviceSampleRate, kAmplitude), timeline_(kDeviceSampleRate) {
  // The sound server's client library reads it when the stream is made,
  // on the keeper's thread: set here, before that thread exists.
  setenv("PULSE_LATENCY_MSEC", kPulseLatencyMilliseconds, 0);
  keeper_ = std::thread([this] { keep(); });
}

SdlToneGenerator::Owner SdlToneGenerator::start() { return Owner(new SdlToneGenerator); }

void SdlToneGenerator::End::operator()(SdlToneGenerator* generator) const {
  if (generator->finish()) delete generator;  // otherwise its keeper does, when it ends
}

// Its keeper has been joined, or is the thread deleting it.
SdlToneGenerator::~SdlToneGenerator() = default;

bool SdlToneGenerator::finish() {
  auto now = std::chrono::steady_clock::now();
  std::int64_t left = 0;  // samples of the tune still to be heard
  if (state() == State::Ready) {
    left = std::max<std::int64_t>(placedEnd_.load(std::memory_order_relaxed) - heardNow(), 0);
  }
  auto heardBy = now + std::chrono::microseconds(left * 1'000'000 / kDeviceSampleRate) + kHeardGrace;
  if (left > 0) waitUntilHeard(heardBy);
  auto releasedBy = std::max(heardBy, std::chrono::steady_clock::now() + kReleaseGrace);
  std::unique_lock lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
  if (!changed_.wait_until(lock, releasedBy, [this] { return kept_; })) {
    // SDL cannot be asked to give up a call under way: the keeper finishes
    // it, whenever that is, without anybody waiting for it.
    left_ = true;
    keeper_.detach();
    return false;
  }
  lock.unlock();
  keeper_.join();
  return true;
}

void SdlToneGenerator::keep() {
  openAndKeep();
  std::unique_lock lock(mutex_);
  kept_ = true;
  if (left_) {
    lock.unlock();
    delete this;
    return;
  }
  changed_.notify_all();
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
  // SDL converts for the device: the callback always gets mono floats at
  // our rate. The buffer may grow to the device's own size: buffers of
  // another size would wait in SDL between the callback and the device,
  // unseen by the callback's reckoning of what the device holds. The
  // device opens paused: its callback is not called until it is unpaused.
  auto threadsBefore = threadsOfThisProcess();
  std::uint32_t device = sdl_->openAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  raiseThreadsStartedSince(threadsBefore);
  return device;
}

void SdlToneGenerator::learnDevice(const SDL_AudioSpec& obtained) {
  const char* driver = sdl_->getCurrentAudioDriver();
  driver_.store(driver != nullptr ? driver : "", std::memory_order_release);
  noteSoundPath(driverName());
  bufferFrames_.store(obtained.samples, std::memory_order_release);
  renderer_.setHoldFloor(holdFloorOf(driverName(), obtained.samples));
}

bool SdlToneGenerator::openDevice() {
  sdl_ = SdlLibrary::load();
  if (sdl_ == nullptr) return false;  // no SDL on this system: silence, quietly
  sendSdlLogToStderr(*sdl_);
  // Ctrl+C and kill belong to the program, not to SDL.
  sdl_->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  audioUp_ = sdl_->init(SDL_INIT_AUDIO) == 0;
  if (audioUp_) {
    holdAudioProbeMessages();
    SDL_AudioSpec obtained{};
    device_ = openStream(obtained);
    if (device_ != 0) learnDevice(obtained);
  }
  settleAudioProbe(device_ != 0, sdl_->getError());
  if (device_ == 0) {
    // No device yet (its server not started, say): the tunes keep their
    // time on the clock, and each tries to open it, as after a loss.
    if (audioUp_) sdl_->quitSubSystem(SDL_INIT_AUDIO);
    audioUp_ = false;
    runByClock(0, steadyNanos());
    return true;
  }
  renderer_.startStream(0);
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

bool SdlToneGenerator::bringUp(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  if (!audioUp_) audioUp_ = sdl_->initSubSystem(SDL_INIT_AUDIO) == 0;
  if (audioUp_) {
    holdAudioProbeMessages();
    SDL_AudioSpec obtained{};
    device_ = openStream(obtained);
    // Said once, at the first open: what another attempt that failed
    // would say again is dropped.
    if (device_ != 0) {
      settleAudioProbe(true, "");
      learnDevice(obtained);
    } else {
      dropAudioProbeMessages();
    }
  }
  lock.lock();
  if (device_ == 0) shutDown(lock);
  return device_ != 0;
}

void SdlToneGenerator::shutDown(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  if (device_ != 0) {
    if (stilled_) sdl_->unlockAudioDevice(device_);  // SDL's thread must run to end
    sdl_->closeAudioDevice(device_);
    device_ = 0;
  }
  stilled_ = false;
  if (audioUp_) sdl_->quitSubSystem(SDL_INIT_AUDIO);
  audioUp_ = false;
  lock.lock();
}

void SdlToneGenerator::rest(std::unique_lock<std::mutex>& lock) {
  if (device_ == 0) return;  // lost, or at rest already
  if (!stillsByLock(driverName())) {
    shutDown(lock);
    return;
  }
  if (!stilled_) sdl_->lockAudioDevice(device_);
  stilled_ = true;
}

void SdlToneGenerator::wake(std::unique_lock<std::mutex>& lock) {
  reopened_ = false;
  if (device_ == 0) {
    reopen(position(), lock);
    return;
  }
  if (stilled_) sdl_->unlockAudioDevice(device_);
  stilled_ = false;
  watchFromNow();
}

void SdlToneGenerator::reopen(std::int64_t from, std::unique_lock<std::mutex>& lock) {
  // While the device opens the tune waits for it, but not for long.
  reopened_ = true;
  std::int64_t waitedUntil = steadyNanos() + kOpenWaitNanos;
  runByClock(from, waitedUntil);
  if (!bringUp(lock)) {
    // The tune keeps its time without sound, from when the open failed.
    runByClock(from, std::min(steadyNanos(), waitedUntil));
    return;
  }
  // What the game thread placed stays where it is; time that went on
  // without a device is passed over.
  renderer_.startStream(clockPosition());
  sdl_->pauseAudioDevice(device_, 0);
  byClock_.store(false, std::memory_order_release);
  if (state() == State::Ready) reopens_.fetch_add(1, std::memory_order_relaxed);
  watchFromNow();
}

void SdlToneGenerator::watchFromNow() {
  seenCallbacks_ = renderer_.progress().callbacks;
  wokeCallbacks_ = seenCallbacks_;
  seenNanos_ = steadyNanos();
  wokeNanos_ = seenNanos_;
  seenSample_ = renderer_.handedOver();
  wokeSample_ = seenSample_;
}

bool SdlToneGenerator::settled(std::int64_t callbacks, std::int64_t now) const {
  return callbacks - wokeCallbacks_ > kStartCallbacks && now - wokeNanos_ > kSettleNanos;
}

void SdlToneGenerator::watch(std::unique_lock<std::mutex>& lock) {
  if (device_ == 0) return;
  std::int64_t now = steadyNanos();
  std::int64_t callbacks = renderer_.progress().callbacks;
  if (callbacks != seenCallbacks_) {
    seenCallbacks_ = callbacks;
    seenNanos_ = now;
    seenSample_ = renderer_.handedOver();
  }
  // SDL tells of a stream its server dropped (and goes on calling back on
  // its own pace, or, where the server's client library calls back, tells
  // it only later); otherwise the callbacks just stop. Either way the time
  // goes on from the last callback seen.
  if (sdl_->getAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
    lose(seenSample_, seenNanos_, lock);
  } else if (now - seenNanos_ > (settled(callbacks, now) ? kStallNanos : kStartNanos)) {
    lose(seenSample_, seenNanos_, lock);
  }
}

void SdlToneGenerator::lose(std::int64_t sample, std::int64_t nanos, std::unique_lock<std::mutex>& lock) {
  losses_.fetch_add(1, std::memory_order_relaxed);
  runByClock(sample, nanos);
  shutDown(lock);
  // A stream found dead before the tune began to sound is opened again
  // for it, from where it was asked to run: the new stream starts with the
  // tune's lead of silence, which it may lose. One lost during the tune is
  // opened again for the next.
  if (!reopened_ && sample <= runStart_.load(std::memory_order_acquire)) reopen(wokeSample_, lock);
}

void SdlToneGenerator::runByClock(std::int64_t sample, std::int64_t fromNanos) {
  {
    std::lock_guard lock(clockMutex_);
    clockSample_ = sample;
    clockNanos_ = fromNanos;
  }
  byClock_.store(true, std::memory_order_release);
}

std::int64_t SdlToneGenerator::clockPosition() const {
  std::lock_guard lock(clockMutex_);
  std::int64_t elapsed = steadyNanos() - clockNanos_;
  return clockSample_ + (elapsed > 0 ? samplesIn(elapsed) : 0);
}

std::int64_t SdlToneGenerator::position() const {
  if (byClock_.load(std::memory_order_acquire)) return clockPosition();
  return renderer_.handedOver();
}

void SdlToneGenerator::openAndKeep() {
  bool opened = openDevice();
  if (device_ != 0) calibrate();
  {
    std::lock_guard lock(mutex_);
    state_.store(opened ? State::Ready : State::Failed, std::memory_order_release);
  }
  changed_.notify_all();
  if (!opened) return;

  std::unique_lock lock(mutex_);
  std::int64_t wokeAt = 0;
  while (!stopping_) {
    if (!playing_) {
      rest(lock);
      changed_.wait(lock, [this] { return stopping_ || playing_; });
      if (stopping_) break;
      wake(lock);
      wokeAt = steadyNanos();
      continue;
    }
    changed_.wait_for(lock, steadyNanos() - wokeAt < kWakeWatchNanos ? kWakeCheck : kIdleCheck);
    watch(lock);
    if (idle()) playing_ = false;
  }
  shutDown(lock);
  lock.unlock();
  sdl_->quit();
}

bool SdlToneGenerator::idle() const {
  std::int64_t end = placedEnd_.load(std::memory_order_acquire);
  if (byClock_.load(std::memory_order_acquire)) return clockPosition() >= end;
  // What the device was handed plays on while it is stilled; a closed
  // stream drops it, so there the ear must have reached the end of the
  // silence after the last tone, which is longer than its reckoning can be
  // off.
  if (stillsByLock(driverName())) return renderer_.handedOver() >= end;
  return heardNow() >= end;
}

std::int64_t SdlToneGenerator::heardNow() const {
  if (byClock_.load(std::memory_order_acquire)) return clockPosition();
  return heardSample(renderer_.progress(), steadyNanos(), kDeviceSampleRate);
}

void SdlToneGenerator::waitUntilHeard(std::chrono::steady_clock::time_point deadline) {
  // To the end of the silence after the last tone, which is longer than
  // the reckoning of the ear can be off: closing the device drops what it
  // still holds.
  std::int64_t end = placedEnd_.load(std::memory_order_relaxed);  // 0 before the first tune
  while (heardNow() < end && std::chrono::steady_clock::now() < deadline) waitBriefly();
}

void SdlToneGenerator::tone(int hertz, int ticks) {
  if (state() != State::Ready) return;
  // A run that has run dry starts two buffers on: a callback under way may
  // have claimed the next buffer already, and a device that starts again
  // may lose the first samples it gets.
  std::int64_t lead = 2 * std::int64_t{bufferFrames()};
  std::int64_t next = position();
  std::int64_t end = placedEnd_.load(std::memory_order_relaxed);
  // A device found lost only a while after it stopped held play back
  // meanwhile: the tune goes on where it would have been, not after the
  // wait (a play placed once the last one has returned continues its run).
  if (byClock_.load(std::memory_order_acquire) && next > end && next - end <= samplesIn(kStartNanos + kStallNanos)) {
    next = end;
  }
  auto placed = timeline_.add(hertz, ticks, next, lead);
  if (placed.end <= placed.start) return;
  if (placed.start != placedEnd_.load(std::memory_order_relaxed)) {
    runStart_.store(placed.start, std::memory_order_release);
  }
  placedEnd_.store(placed.end, std::memory_order_release);
  {
    // The device must run to make room, or to sound what was just placed.
    std::lock_guard lock(mutex_);
    playing_ = true;
  }
  changed_.notify_all();
  while (!queue_.push({placed.hertz, placed.start, placed.end})) {
    // Nobody renders while the device is lost: the request keeps its time
    // without sound.
    if (byClock_.load(std::memory_order_acquire)) break;
    waitBriefly();
  }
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
std::int64_t SdlToneGenerator::returnPosition() const { return position() + bufferFrames(); }

int SdlToneGenerator::waitingCount() {
  if (state() != State::Ready) return 0;
  timeline_.dropUntil(position());
  return timeline_.waitingTones(returnPosition());
}

int SdlToneGenerator::ticksLeft() { return state() == State::Ready ? timeline_.toneTicksLeft(returnPosition()) : 0; }

void SdlToneGenerator::waitBriefly() { std::this_thread::sleep_for(console::Ticks(1)); }

}  // namespace sound
