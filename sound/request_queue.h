#pragma once
// Placed requests from the game thread to the audio callback: a bounded
// single-producer, single-consumer ring. The game thread makes and owns the
// storage and says where on the sample timeline each request sounds; the
// callback only reads them in order and frees each slot once it has
// rendered past its end. Neither side ever waits for the other, takes a
// lock or allocates.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sound {

class RequestQueue {
 public:
  // A tone or a silence at its samples of the device's timeline; end is one
  // past the last sample.
  struct Request {
    int hertz = 0;  // 0: silence
    std::int64_t start = 0;
    std::int64_t end = 0;
  };

  // Allocates the slots: call on the game thread, before the callback runs.
  explicit RequestQueue(std::size_t capacity);

  // Game thread. False when every slot is in use.
  bool push(const Request& request);

  // Any thread: requests pushed and not yet done with.
  std::uint64_t pending() const {
    return pushed_.load(std::memory_order_acquire) - popped_.load(std::memory_order_acquire);
  }

  // Audio callback. The oldest request not done with, or null.
  const Request* front() const;
  // Frees the oldest request's slot.
  void pop();

 private:
  std::size_t capacity_;
  std::unique_ptr<Request[]> slots_;
  // Apart, so that the two threads do not share a cache line.
  alignas(64) std::atomic<std::uint64_t> pushed_{0};
  alignas(64) std::atomic<std::uint64_t> popped_{0};
};

}  // namespace sound
