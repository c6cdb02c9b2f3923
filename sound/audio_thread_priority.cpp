#include "sound/audio_thread_priority.h"

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

namespace sound {
namespace {

// Above every ordinary thread, well below the sound servers' (which run
// at 80 and more).
constexpr int kRealTimePriority = 10;
constexpr int kNiceness = -11;

void raise(pid_t thread) {
  if (sched_getscheduler(thread) != SCHED_OTHER) return;  // already raised, or idle
  sched_param param{};
  param.sched_priority = kRealTimePriority;
  if (sched_setscheduler(thread, SCHED_RR, &param) == 0) return;
  // Niceness is per thread on Linux.
  auto id = static_cast<id_t>(thread);
  if (getpriority(PRIO_PROCESS, id) > kNiceness) (void)setpriority(PRIO_PROCESS, id, kNiceness);
}

}  // namespace

std::vector<pid_t> threadsOfThisProcess() {
  std::vector<pid_t> threads;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return threads;
  while (dirent* entry = readdir(tasks)) {
    char* end = nullptr;
    long id = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0') threads.push_back(static_cast<pid_t>(id));
  }
  closedir(tasks);
  return threads;
}

void raiseThreadsStartedSince(const std::vector<pid_t>& before) {
  for (pid_t thread : threadsOfThisProcess()) {
    if (std::find(before.begin(), before.end(), thread) == before.end()) raise(thread);
  }
}

}  // namespace sound
