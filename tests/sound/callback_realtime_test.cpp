// The audio callback must never allocate, free or block: the device would
// run dry while it waits. This binary replaces the allocator and the
// blocking calls of the C library with versions that count their calls
// made on a thread marked as the callback's, and renders a whole victory
// tune there while the game thread queues it and asks how far it got.

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/tune_player.h"
#include "sound/request_queue.h"
#include "sound/sdl_tone_generator.h"
#include "sound/tone_renderer.h"
#include "tests/sound/placed_requests.h"
#include "tests/support/recording_tone_generator.h"
#include "tests/support/tunes.h"

namespace {

// The mark belongs to one thread, so calls made by the game thread or the test framework at the
// same moment are not counted.
thread_local bool inCallback = false;
// Frees are added here too, so a malloc with its free counts as 2.
std::atomic<int> allocations{0};
std::atomic<int> blockingCalls{0};

void noteAllocation() {
  // Relaxed order is enough: the totals are read on the counting thread itself or after it has
  // been joined.
  if (inCallback) allocations.fetch_add(1, std::memory_order_relaxed);
}
void noteBlocking() {
  if (inCallback) blockingCalls.fetch_add(1, std::memory_order_relaxed);
}

template <typename Function>
Function next(const char* name) {
  // RTLD_NEXT finds the definition that follows this binary's own in the search order; a plain
  // call by name would come back to the replacement and recurse.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {
// The allocator is reached through these glibc names and not through dlsym, because dlsym may
// allocate and would then re-enter the replacement before it had an address to call.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
  noteAllocation();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  noteAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  noteAllocation();
  return __libc_realloc(pointer, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  noteAllocation();
  return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) {
  noteAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  noteAllocation();
  *out = __libc_memalign(alignment, size);
  // posix_memalign reports failure by its return value, so a null block has to be turned into
  // ENOMEM.
  return *out != nullptr ? 0 : ENOMEM;
}
void free(void* pointer) {
  // Counted even for a null pointer, since the call is noted before the pointer is looked at.
  noteAllocation();
  __libc_free(pointer);
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  noteBlocking();
  // The static keeps the address after the first lookup, so later calls go straight on. The call
  // is noted first, whether or not the lookup has been done. The wrappers below work the same way.
  static auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
  return real(mutex);
}
int pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex) {
  noteBlocking();
  static auto real = next<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
  return real(cond, mutex);
}
int pthread_cond_timedwait(pthread_cond_t* cond, pthread_mutex_t* mutex, const struct timespec* at) {
  noteBlocking();
  static auto real = next<int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*)>("pthread_cond_timedwait");
  return real(cond, mutex, at);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
  noteBlocking();
  static auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
  return real(lock);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  noteBlocking();
  static auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
  return real(lock);
}
int sem_wait(sem_t* semaphore) {
  noteBlocking();
  static auto real = next<int (*)(sem_t*)>("sem_wait");
  return real(semaphore);
}
int nanosleep(const struct timespec* duration, struct timespec* rest) {
  noteBlocking();
  static auto real = next<int (*)(const struct timespec*, struct timespec*)>("nanosleep");
  return real(duration, rest);
}
int clock_nanosleep(clockid_t clock, int flags, const struct timespec* at, struct timespec* rest) {
  noteBlocking();
  static auto real = next<int (*)(clockid_t, int, const struct timespec*, struct timespec*)>("clock_nanosleep");
  return real(clock, flags, at, rest);
}
int usleep(useconds_t microseconds) {
  noteBlocking();
  static auto real = next<int (*)(useconds_t)>("usleep");
  return real(microseconds);
}
}

namespace sound {
namespace {

using console::testing::victoryRequests;

TEST(CallbackRealtimeTest, TheCountersSeeAnAllocationAndALock) {
  // Without this the test below would pass on hooks that never run.
  inCallback = true;
  // The volatile pointer keeps the compiler from dropping a malloc and free pair whose block is
  // otherwise unused.
  void* volatile block = std::malloc(16);
  std::free(block);
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&mutex);
  pthread_mutex_unlock(&mutex);
  inCallback = false;
  // Two for the malloc and its free. The exchange also sets the counter back to 0, so these
  // deliberate calls do not show up in the next test.
  EXPECT_EQ(allocations.exchange(0), 2);
  // One for the lock; unlocking does not wait and has no replacement.
  EXPECT_EQ(blockingCalls.exchange(0), 1);
}

TEST(CallbackRealtimeTest, RenderingATuneAllocatesFreesAndBlocksNothing) {
  auto requests = placedRequests(victoryRequests(), kDeviceSampleRate);
  RequestQueue queue(16);  // small: the game thread waits for room now and then
  ToneRenderer renderer(queue, kDeviceSampleRate, 0.25f);
  std::atomic<bool> done{false};
  std::atomic<std::int64_t> buffers{0};

  // This thread plays the device, asking for one buffer after another until it is told to stop.
  std::thread callback([&] {
    std::vector<float> buffer(1024);  // the device's memory, made beforehand
    std::int64_t nanos = 0;
    while (!done.load()) {
      // The mark covers the render call alone, so the buffer's own allocation and its release at
      // the end of the thread stay out of the count.
      inCallback = true;
      renderer.render(buffer, nanos);
      inCallback = false;
      // The clock handed to the renderer moves on by the length of one buffer: 1024 samples at
      // 48000 a second last 21,333,333 ns.
      nanos += 21'333'333;
      buffers.fetch_add(1);
      std::this_thread::yield();
    }
  });

  for (const auto& request : requests) {
    // A refused push is tried again with the same request. Asking for progress meanwhile makes the
    // game thread's reads overlap with the rendering.
    while (!queue.push(request)) {
      (void)renderer.progress();
      (void)renderer.handedOver();
      std::this_thread::yield();
    }
  }
  // An empty queue is not the end of the tune, as the last request may still be sounding, so the
  // wait also needs the rendered position to reach this sample.
  std::int64_t end = requests.back().end;
  while (queue.pending() > 0 || renderer.progress().renderedEnd < end) std::this_thread::yield();
  done = true;
  // The join comes before the counters are read, so every call the callback made is in them.
  callback.join();

  EXPECT_EQ(allocations.load(), 0) << "allocations or frees in the callback";
  EXPECT_EQ(blockingCalls.load(), 0) << "locks, waits or sleeps in the callback";
}

}  // namespace
}  // namespace sound
