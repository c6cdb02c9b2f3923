/*
 * Turns queued tone requests into samples on one running sample count and tells other threads how
 * much has been heard. Each render call takes a request when it reaches the end of the one before,
 * fills the buffer through the synth and publishes a snapshot. progress reads that snapshot
 * without a lock; heardSample then estimates the position at the ear from it.
 */
#include "console/sound/tone_renderer.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "console/tone_generator.h"

namespace console::sound {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kMaxLeadBuffers = 8;

std::int64_t samplesAt(std::int64_t nanos, int sampleRate) {
  // Whole seconds and the rest apart, so that no product overflows.
  return nanos / kNanosPerSecond * sampleRate + nanos % kNanosPerSecond * sampleRate / kNanosPerSecond;
}

}  // namespace

ToneRenderer::ToneRenderer(RequestQueue& queue, int sampleRate, float amplitude)
    : queue_(queue), sampleRate_(sampleRate), synth_(sampleRate, amplitude) {
  std::int64_t numerator = std::int64_t{sampleRate} * kTickNumerator;
  std::int64_t divisor = std::gcd(numerator, std::int64_t{kTickDenominator});
  numerator_ = numerator / divisor;
  denominator_ = kTickDenominator / divisor;
}

// Rounds to the nearest sample. placeNext passes the ticks of the whole run, so rounding errors do
// not add up: at 5/2 samples a tick, three one-tick requests end at 3, 5 and 8, not at 9.
std::int64_t ToneRenderer::samplesOf(std::int64_t ticks) const {
  return (ticks * numerator_ + denominator_ / 2) / denominator_;
}

void ToneRenderer::placeNext(std::int64_t position) {
  RequestQueue::Request request;
  if (!queue_.peek(request)) return;
  if (haveRun_ && position == current_.end) {
    runTicks_ += request.ticks;  // right after the previous one
  } else {
    runOrigin_ = position;  // the run had ended: a new one begins here
    runTicks_ = request.ticks;
    haveRun_ = true;
  }
  current_ = {request.hertz > 0 ? request.hertz : 0, position, runOrigin_ + samplesOf(runTicks_)};
  queue_.take({current_.start, current_.end});
}

void ToneRenderer::render(std::span<float> out, std::int64_t nowNanos) {
  std::int64_t first = rendered_;
  if (streamCallbacks_ == 0) {
    firstNanos_ = nowNanos;
    streamOrigin_ = first;
  }
  ++streamCallbacks_;
  ++callbacks_;
  // A device asks for the next buffer while it still holds the last one,
  // or it would fall silent between them: the lead is at least a buffer.
  // One that takes samples faster than it could play them (a file, say)
  // holds no more for it: the lead stops at a few buffers.
  auto buffer = static_cast<std::int64_t>(out.size());
  // Samples rendered in this stream beyond what the clock could have played. With buffers of 256
  // at 48000 Hz, a third callback 5 ms after the first gives 512 - 240 = 272.
  std::int64_t ahead = first - streamOrigin_ - samplesAt(nowNanos - firstNanos_, sampleRate_);
  lead_ = std::min(std::max({lead_, ahead, buffer}), kMaxLeadBuffers * buffer);

  std::int64_t position = first;
  // The first buffer after startStream takes no new request: past the end of the current one it is
  // silence.
  bool guard = guard_;
  guard_ = false;
  while (!out.empty()) {
    if (position >= current_.end && !guard) placeNext(position);
    bool inRequest = position >= current_.start && position < current_.end;
    // With nothing to play, the silence fills the rest of the buffer, so a request that arrives
    // meanwhile starts no earlier than the next one.
    std::int64_t until = inRequest ? current_.end : std::numeric_limits<std::int64_t>::max();
    auto count = static_cast<std::size_t>(std::min<std::int64_t>(until - position, static_cast<std::int64_t>(out.size())));
    synth_.render(inRequest ? current_.hertz : 0, out.first(count));
    out = out.subspan(count);
    position += static_cast<std::int64_t>(count);
  }
  rendered_ = position;
  publish({callbacks_, first, nowNanos, rendered_, haveRun_ ? current_.end : 0, lead_});
}

// The fields reset here are not atomic, so this must not overlap a render call. The sample count
// and the current request carry on.
void ToneRenderer::startStream() {
  streamCallbacks_ = 0;
  lead_ = 0;
  guard_ = true;
}

// Only one thread may publish. The sequence is odd while the fields change, and the fence keeps
// their stores behind the odd mark; a reader that meets an odd or changed sequence tries again.
void ToneRenderer::publish(const Progress& p) {
  std::uint64_t s = sequence_.load(std::memory_order_relaxed);
  sequence_.store(s + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  pCallbacks_.store(p.callbacks, std::memory_order_relaxed);
  pFirstSample_.store(p.firstSample, std::memory_order_relaxed);
  pNanos_.store(p.nanos, std::memory_order_relaxed);
  pRenderedEnd_.store(p.renderedEnd, std::memory_order_relaxed);
  pLastEnd_.store(p.lastEnd, std::memory_order_relaxed);
  pLead_.store(p.lead, std::memory_order_relaxed);
  sequence_.store(s + 2, std::memory_order_release);
}

ToneRenderer::Progress ToneRenderer::progress() const {
  for (;;) {
    std::uint64_t before = sequence_.load(std::memory_order_acquire);
    Progress p{pCallbacks_.load(std::memory_order_relaxed), pFirstSample_.load(std::memory_order_relaxed),
               pNanos_.load(std::memory_order_relaxed),     pRenderedEnd_.load(std::memory_order_relaxed),
               pLastEnd_.load(std::memory_order_relaxed),   pLead_.load(std::memory_order_relaxed)};
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((before & 1) == 0 && sequence_.load(std::memory_order_relaxed) == before) return p;
  }
}

std::int64_t heardSample(const ToneRenderer::Progress& progress, std::int64_t nowNanos, int sampleRate) {
  if (progress.callbacks == 0) return 0;
  std::int64_t since = std::max<std::int64_t>(0, nowNanos - progress.nanos);
  // Negative until the first samples get through the lead: -256 at a first callback with a lead of
  // 256.
  std::int64_t heard = progress.firstSample - progress.lead + samplesAt(since, sampleRate);
  // If callbacks stop, the clock runs on, but no more can be heard than was rendered.
  return std::min(heard, progress.renderedEnd);
}

// Rounds up, so a tick that has partly sounded still counts as left.
std::int64_t ticksOfSamples(std::int64_t samples, int sampleRate) {
  std::int64_t perTickNumerator = std::int64_t{sampleRate} * kTickNumerator;
  return (samples * kTickDenominator + perTickNumerator - 1) / perTickNumerator;
}

}  // namespace console::sound
