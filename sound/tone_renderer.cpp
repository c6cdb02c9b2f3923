#include "sound/tone_renderer.h"

#include <algorithm>
#include <limits>

namespace sound {

namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
// The stream's first callbacks, in which a device fills up. One that goes
// on taking samples faster than it plays them (a file) holds no more for it.
constexpr std::int64_t kBurstCallbacks = 8;
// A gap of this many buffers between callbacks is a pause or a stall.
constexpr std::int64_t kResumeGapBuffers = 4;

std::int64_t samplesAt(std::int64_t nanos, int sampleRate) {
  // Whole seconds and the rest apart, so that no product overflows.
  return nanos / kNanosPerSecond * sampleRate + nanos % kNanosPerSecond * sampleRate / kNanosPerSecond;
}

}  // namespace

ToneRenderer::ToneRenderer(RequestQueue& queue, int sampleRate, float amplitude)
    : queue_(queue), sampleRate_(sampleRate), synth_(sampleRate, amplitude) {}

void ToneRenderer::startStream(std::int64_t at) {
  streamCallbacks_ = 0;
  rendered_ = at;
  handedOver_.store(at, std::memory_order_release);
}

void ToneRenderer::render(std::span<float> out, std::int64_t nowNanos) {
  std::int64_t position = rendered_;
  auto buffer = static_cast<std::int64_t>(out.size());
  handedOver_.store(position + buffer, std::memory_order_release);
  learnSchedule(position, buffer, nowNanos);

  while (!out.empty()) {
    const RequestQueue::Request* request = queue_.front();
    while (request != nullptr && request->end <= position) {
      queue_.pop();
      request = queue_.front();
    }
    // A request placed where the device has already been handed samples
    // (the game thread was held up past its lead) sounds what is left.
    bool inRequest = request != nullptr && request->start <= position;
    std::int64_t until = request == nullptr ? std::numeric_limits<std::int64_t>::max()
                         : inRequest        ? request->end
                                            : request->start;
    auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(until - position, static_cast<std::int64_t>(out.size())));
    synth_.render(inRequest ? request->hertz : 0, out.first(count));
    out = out.subspan(count);
    position += static_cast<std::int64_t>(count);
  }
  rendered_ = position;
  publish({callbacks_, rendered_, schedule_, hold_});
}

void ToneRenderer::learnSchedule(std::int64_t first, std::int64_t buffer, std::int64_t nowNanos) {
  // A callback this long after the last one follows a pause or a stall:
  // the device's pace from before says nothing of it now.
  std::int64_t bufferNanos = buffer * kNanosPerSecond / sampleRate_;
  if (callbacks_ > 0 && nowNanos - lastNanos_ > kResumeGapBuffers * bufferNanos) windowFilled_ = 0;
  lastNanos_ = nowNanos;
  ++callbacks_;

  if (streamCallbacks_ == 0) {
    firstNanos_ = nowNanos;
    streamOrigin_ = first;
    burst_ = 0;
    windowFilled_ = 0;
  }
  // A new stream takes what it has room for faster than it plays it; after
  // that it asks at its pace, and how far it went ahead is what it holds.
  if (streamCallbacks_ < kBurstCallbacks) {
    burst_ = std::max(burst_, first - streamOrigin_ - samplesAt(nowNanos - firstNanos_, sampleRate_));
  }
  ++streamCallbacks_;
  hold_ = std::max(burst_, holdFloor_.load(std::memory_order_relaxed));

  window_[windowNext_] = first - samplesAt(nowNanos, sampleRate_);
  windowNext_ = (windowNext_ + 1) % kWindow;
  windowFilled_ = std::min(windowFilled_ + 1, kWindow);
  schedule_ = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = 0; i < windowFilled_; ++i) {
    schedule_ = std::max(schedule_, window_[(windowNext_ + kWindow - 1 - i) % kWindow]);
  }
}

void ToneRenderer::publish(const Progress& p) {
  std::uint64_t s = sequence_.load(std::memory_order_relaxed);
  sequence_.store(s + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  pCallbacks_.store(p.callbacks, std::memory_order_relaxed);
  pRenderedEnd_.store(p.renderedEnd, std::memory_order_relaxed);
  pSchedule_.store(p.schedule, std::memory_order_relaxed);
  pHold_.store(p.hold, std::memory_order_relaxed);
  sequence_.store(s + 2, std::memory_order_release);
}

ToneRenderer::Progress ToneRenderer::progress() const {
  for (;;) {
    std::uint64_t before = sequence_.load(std::memory_order_acquire);
    Progress p{pCallbacks_.load(std::memory_order_relaxed), pRenderedEnd_.load(std::memory_order_relaxed),
               pSchedule_.load(std::memory_order_relaxed), pHold_.load(std::memory_order_relaxed)};
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((before & 1) == 0 && sequence_.load(std::memory_order_relaxed) == before) return p;
  }
}

std::int64_t heardSample(const ToneRenderer::Progress& progress, std::int64_t nowNanos, int sampleRate) {
  if (progress.callbacks == 0) return 0;
  std::int64_t heard = progress.schedule + samplesAt(nowNanos, sampleRate) - progress.hold;
  return std::min(heard, progress.renderedEnd);
}

}  // namespace sound
