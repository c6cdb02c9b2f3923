#pragma once
// Requests laid end to end on a device's timeline from sample 0, as the
// game thread places them for the callback.

#include <vector>

#include "sound/request_queue.h"
#include "sound/tone_timeline.h"
#include "tests/support/recording_tone_generator.h"

namespace sound {

inline std::vector<RequestQueue::Request> placedRequests(const std::vector<console::ToneRequest>& requests,
                                                         int sampleRate) {
  ToneTimeline timeline(sampleRate);
  std::vector<RequestQueue::Request> placed;
  for (const auto& r : requests) {
    auto p = timeline.add(r.hertz, r.ticks, 0);
    if (p.end > p.start) placed.push_back({p.hertz, p.start, p.end});
  }
  return placed;
}

}  // namespace sound
