// The queue between the game thread and the audio callback: order, a full
// ring, and placements read back while both threads run flat out.

#include "sound/request_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace sound {
namespace {

TEST(RequestQueueTest, HandsOverInOrderAndRefusesWhenFull) {
  RequestQueue queue(2);
  EXPECT_TRUE(queue.push({440, 1}));
  EXPECT_TRUE(queue.push({0, 2}));
  EXPECT_FALSE(queue.push({550, 3})) << "both slots are in use";
  EXPECT_EQ(queue.pending(), 2u);

  RequestQueue::Request seen;
  ASSERT_TRUE(queue.peek(seen));
  EXPECT_EQ(seen.hertz, 440);
  queue.take({0, 82});
  EXPECT_EQ(queue.placementOf(0).end, 82);
  EXPECT_TRUE(queue.push({550, 3})) << "the slot taken is free again";
  ASSERT_TRUE(queue.peek(seen));
  EXPECT_EQ(seen.ticks, 2);
  queue.take({82, 246});
  EXPECT_FALSE(queue.push({660, 1}, 1)) << "the second's placement is not read back yet";
  EXPECT_EQ(queue.placementOf(1).end, 246);
  ASSERT_TRUE(queue.peek(seen));
  EXPECT_EQ(seen.hertz, 550);
  queue.take({246, 492});
  EXPECT_FALSE(queue.peek(seen));
  EXPECT_EQ(queue.pending(), 0u);
}

TEST(RequestQueueTest, TwoThreadsLoseNothingAndReorderNothing) {
  constexpr int kRequests = 200000;
  RequestQueue queue(64);
  std::thread consumer([&] {
    int expected = 0;
    while (expected < kRequests) {
      RequestQueue::Request request;
      if (!queue.peek(request)) {
        std::this_thread::yield();
        continue;
      }
      ASSERT_EQ(request.hertz, expected);
      ASSERT_EQ(request.ticks, expected % 7 + 1);
      queue.take({expected, expected + request.ticks});
      ++expected;
    }
  });
  std::uint64_t checked = 0;
  for (int i = 0; i < kRequests;) {
    // Every placement is read back before its slot is pushed again.
    for (std::uint64_t taken = queue.taken(); checked < taken; ++checked) {
      ASSERT_EQ(queue.placementOf(checked).start, static_cast<std::int64_t>(checked));
    }
    if (queue.push({i, i % 7 + 1}, checked)) {
      ++i;
    } else {
      std::this_thread::yield();
    }
  }
  consumer.join();
  EXPECT_EQ(queue.pending(), 0u);
}

}  // namespace
}  // namespace sound
