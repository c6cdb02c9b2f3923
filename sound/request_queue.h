#pragma once
// Tone requests from the game thread to the audio callback: a bounded
// single-producer, single-consumer ring. The game thread makes and owns the
// storage; the callback only reads a slot, writes where the request landed
// on the sample timeline, and moves on. Neither side ever waits for the
// other, takes a lock or allocates.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sound {

class RequestQueue {
 public:
  struct Request {
    int hertz = 0;  // 0: silence
    int ticks = 0;
  };
  // Samples of the device's timeline; end is one past the last sample.
  struct Placement {
    std::int64_t start = 0;
    std::int64_t end = 0;
  };

  // Allocates the slots: call on the game thread, before the callback runs.
  explicit RequestQueue(std::size_t capacity);

  // Game thread. False when every slot is in use. A caller that reads the
  // placements back says how far it has: the slots of later requests are
  // not used again, though the callback has placed them.
  static constexpr std::uint64_t kNoPlacementsRead = ~std::uint64_t{0};
  bool push(Request request, std::uint64_t placementsReadBefore = kNoPlacementsRead);
  std::uint64_t pushed() const { return pushed_.load(std::memory_order_relaxed); }
  // Requests the callback has placed; those before this count have their
  // placement readable until the caller says it has read them.
  std::uint64_t taken() const { return taken_.load(std::memory_order_acquire); }
  Placement placementOf(std::uint64_t sequence) const { return slotOf(sequence).placement; }

  // Any thread: requests pushed and not yet placed.
  std::uint64_t pending() const {
    return pushed_.load(std::memory_order_acquire) - taken_.load(std::memory_order_acquire);
  }

  // Audio callback. Whether a request waits, and the next one.
  bool peek(Request& request) const;
  // Records where the request seen by peek lands, and frees its slot.
  void take(Placement placement);

 private:
  struct Slot {
    Request request;
    Placement placement;
  };
  Slot& slotOf(std::uint64_t sequence) const { return slots_[sequence % capacity_]; }

  std::size_t capacity_;
  std::unique_ptr<Slot[]> slots_;
  // Apart, so that the two threads do not share a cache line.
  alignas(64) std::atomic<std::uint64_t> pushed_{0};
  alignas(64) std::atomic<std::uint64_t> taken_{0};
};

}  // namespace sound
