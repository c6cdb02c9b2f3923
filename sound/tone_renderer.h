#pragma once
// The audio callback's side of the tone generator. It renders the queued
// requests at the samples the game thread placed them on, and silence
// where none is placed; it decides nothing about where a request goes.
// Before each buffer it publishes how far the device has been handed
// samples, and after it the device's schedule, so that other threads can
// tell what the ear has heard. It takes no lock, allocates nothing and
// never waits.
//
// The schedule: a device takes its buffers at the pace it plays them, so the
// sample it asks for, less the samples of the steady clock, stays put but
// for the callback's own lateness. The largest value over the last few
// callbacks is the device's schedule without that lateness; the ear is a
// hold behind it: what the device still has to play when it asks for more.
// The hold is learnt from the stream's first callbacks, which a device with
// room takes faster than it plays, and is at least what the backend is known
// to keep (the floor).

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "sound/request_queue.h"
#include "sound/square_synth.h"

namespace sound {

class ToneRenderer {
 public:
  ToneRenderer(RequestQueue& queue, int sampleRate, float amplitude);

  // Fills out, the device's next samples; nowNanos is the steady clock at
  // the callback.
  void render(std::span<float> out, std::int64_t nowNanos);
  // Before a device stream (re)starts, while no callback runs: what the
  // device holds is learnt anew, and the stream's first sample is at: on
  // from where the last one stopped where time went on without a device,
  // or back where a stream that died had been asked to run, its requests
  // not yet rendered past their end.
  void startStream(std::int64_t at);
  // The least the device holds when it asks for more, in samples; any
  // thread, before or between streams.
  void setHoldFloor(std::int64_t samples) { holdFloor_.store(samples, std::memory_order_relaxed); }

  // What the last callback published; readable from any thread.
  struct Progress {
    std::int64_t callbacks = 0;
    std::int64_t renderedEnd = 0;  // samples handed to the device so far
    // The sample asked for less the samples of the steady clock, at the
    // least late of the recent callbacks.
    std::int64_t schedule = 0;
    // What the device holds between the buffer it asks for and the ear.
    std::int64_t hold = 0;
  };
  Progress progress() const;
  // The first sample not yet claimed by a callback; any thread. A callback
  // claims its whole buffer before it looks at the queue, so a request
  // placed a buffer past this is seen in time even by a callback that
  // starts meanwhile.
  std::int64_t handedOver() const { return handedOver_.load(std::memory_order_acquire); }

 private:
  void learnSchedule(std::int64_t first, std::int64_t buffer, std::int64_t nowNanos);
  void publish(const Progress& progress);

  RequestQueue& queue_;
  int sampleRate_;
  SquareSynth synth_;

  // The callback's own state.
  std::int64_t rendered_ = 0;
  std::int64_t callbacks_ = 0;
  std::int64_t streamCallbacks_ = 0;
  std::int64_t firstNanos_ = 0;    // the stream's first callback
  std::int64_t streamOrigin_ = 0;  // and the first sample it was given
  std::int64_t burst_ = 0;         // how far its first callbacks ran ahead
  std::int64_t lastNanos_ = 0;     // the previous callback
  std::int64_t schedule_ = 0;
  std::int64_t hold_ = 0;
  // The schedule's recent values; a pause or a stall starts them afresh.
  static constexpr std::size_t kWindow = 16;
  std::array<std::int64_t, kWindow> window_{};
  std::size_t windowFilled_ = 0;
  std::size_t windowNext_ = 0;
  std::atomic<std::int64_t> holdFloor_{0};

  // Published by a sequence lock: odd while the callback writes.
  std::atomic<std::uint64_t> sequence_{0};
  std::atomic<std::int64_t> pCallbacks_{0}, pRenderedEnd_{0}, pSchedule_{0}, pHold_{0};
  std::atomic<std::int64_t> handedOver_{0};
};

// The sample the ear hears at nowNanos (of the steady clock): the hold
// behind the device's schedule, and never past what the device was given.
std::int64_t heardSample(const ToneRenderer::Progress& progress, std::int64_t nowNanos, int sampleRate);

}  // namespace sound
