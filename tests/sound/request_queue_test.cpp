// The queue between the game thread and the audio callback: order, a full
// ring, and nothing lost while both threads run flat out.

#include "sound/request_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace sound {
namespace {

TEST(RequestQueueTest, HandsOverInOrderAndRefusesWhenFull) {
  // A request is pitch, first sample and end sample. Capacity 2 means two usable slots, with none
  // kept free to tell full from empty.
  RequestQueue queue(2);
  EXPECT_TRUE(queue.push({440, 0, 82}));
  EXPECT_TRUE(queue.push({0, 82, 246}));
  EXPECT_FALSE(queue.push({550, 246, 492})) << "both slots are in use";
  EXPECT_EQ(queue.pending(), 2u);

  ASSERT_NE(queue.front(), nullptr);
  EXPECT_EQ(queue.front()->hertz, 440);
  queue.pop();
  EXPECT_TRUE(queue.push({550, 246, 492})) << "the slot popped is free again";
  ASSERT_NE(queue.front(), nullptr);
  EXPECT_EQ(queue.front()->end, 246);
  queue.pop();
  ASSERT_NE(queue.front(), nullptr);
  EXPECT_EQ(queue.front()->hertz, 550);
  queue.pop();
  // An empty queue answers with a null pointer, which the consumer below relies on to know that it
  // must wait.
  EXPECT_EQ(queue.front(), nullptr);
  EXPECT_EQ(queue.pending(), 0u);
}

TEST(RequestQueueTest, TwoThreadsLoseNothingAndReorderNothing) {
  constexpr int kRequests = 200000;
  // 200000 requests through 64 slots reuse each slot thousands of times.
  RequestQueue queue(64);
  std::thread consumer([&] {
    int expected = 0;
    while (expected < kRequests) {
      const RequestQueue::Request* request = queue.front();
      if (request == nullptr) {
        std::this_thread::yield();
        continue;
      }
      ASSERT_EQ(request->hertz, expected);
      // All three fields follow from the number, 10 giving 10, 70 and 74, so a lost, swapped or
      // half-written request shows.
      ASSERT_EQ(request->start, expected * 7);
      ASSERT_EQ(request->end, expected * 7 + expected % 7 + 1);
      queue.pop();
      ++expected;
    }
  });
  for (int i = 0; i < kRequests;) {
    // The number advances only after a successful push, so a refusal skips nothing.
    if (queue.push({i, i * 7, i * 7 + i % 7 + 1})) {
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
