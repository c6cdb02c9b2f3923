#include "sound/request_queue.h"

#include <algorithm>

namespace sound {

RequestQueue::RequestQueue(std::size_t capacity)
    : capacity_(capacity > 0 ? capacity : 1), slots_(std::make_unique<Slot[]>(capacity_)) {}

bool RequestQueue::push(Request request, std::uint64_t placementsReadBefore) {
  std::uint64_t at = pushed_.load(std::memory_order_relaxed);
  std::uint64_t free = std::min(taken_.load(std::memory_order_acquire), placementsReadBefore);
  if (at - free >= capacity_) return false;
  slotOf(at).request = request;
  pushed_.store(at + 1, std::memory_order_release);
  return true;
}

bool RequestQueue::peek(Request& request) const {
  std::uint64_t at = taken_.load(std::memory_order_relaxed);
  if (at == pushed_.load(std::memory_order_acquire)) return false;
  request = slotOf(at).request;
  return true;
}

void RequestQueue::take(Placement placement) {
  std::uint64_t at = taken_.load(std::memory_order_relaxed);
  slotOf(at).placement = placement;
  taken_.store(at + 1, std::memory_order_release);
}

}  // namespace sound
