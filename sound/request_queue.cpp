/*
 * Two counts that only grow carry the requests: push fills a slot before publishing it through
 * pushed_, and pop hands it back through popped_.
 */
#include "sound/request_queue.h"

namespace sound {

RequestQueue::RequestQueue(std::size_t capacity)
    : capacity_(capacity > 0 ? capacity : 1), slots_(std::make_unique<Request[]>(capacity_)) {}

bool RequestQueue::push(const Request& request) {
  std::uint64_t at = pushed_.load(std::memory_order_relaxed);
  // With 4 slots, counts of 6 and 2 mean full.
  if (at - popped_.load(std::memory_order_acquire) >= capacity_) return false;
  slots_[at % capacity_] = request;
  pushed_.store(at + 1, std::memory_order_release);
  return true;
}

const RequestQueue::Request* RequestQueue::front() const {
  std::uint64_t at = popped_.load(std::memory_order_relaxed);
  if (at == pushed_.load(std::memory_order_acquire)) return nullptr;
  return &slots_[at % capacity_];
}

// Only after front() gave a request: beyond pushed_, push's unsigned difference would wrap.
void RequestQueue::pop() { popped_.store(popped_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

}  // namespace sound
