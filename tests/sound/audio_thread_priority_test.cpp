// The sound library's threads are raised; the program's own are left be.

#include "sound/audio_thread_priority.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

namespace sound {
namespace {

// A thread that tells its id and waits until it is let go.
class ParkedThread {
 public:
  ParkedThread()
      : thread_([this] {
          id_.set_value(static_cast<pid_t>(syscall(SYS_gettid)));
          while (!release_.load()) std::this_thread::yield();
        }),
        tid_(id_.get_future().get()) {}
  ~ParkedThread() {
    release_ = true;
    thread_.join();
  }
  pid_t tid() const { return tid_; }
  bool raised() const {
    return sched_getscheduler(tid_) == SCHED_RR || getpriority(PRIO_PROCESS, static_cast<id_t>(tid_)) < 0;
  }

 private:
  std::promise<pid_t> id_;
  std::atomic<bool> release_{false};
  std::thread thread_;
  pid_t tid_;
};

TEST(AudioThreadPriorityTest, OnlyThreadsStartedSinceAreRaised) {
  ParkedThread ours;
  auto before = threadsOfThisProcess();
  EXPECT_NE(std::find(before.begin(), before.end(), ours.tid()), before.end());
  ParkedThread library;
  raiseThreadsStartedSince(before);
  if (geteuid() != 0 && !library.raised()) GTEST_SKIP() << "this process may not raise a thread's priority";
  EXPECT_TRUE(library.raised());
  EXPECT_FALSE(ours.raised()) << "a thread of the program's own keeps its priority";
}

}  // namespace
}  // namespace sound
