#pragma once
// The threads that move samples to the device must run the moment the
// device asks, however busy the machine: a sound server gives them a
// quantum's time and plays silence where they miss it. SDL asks the
// system for that itself, through a desktop service that is not always
// there, and only for the thread that calls us back; a sound server's
// client library may start threads of its own that carry the buffers on.

#include <vector>

#include <sys/types.h>

namespace sound {

// The process's threads now.
std::vector<pid_t> threadsOfThisProcess();

// Raises every ordinary thread that is not among those (the sound
// library's, started since) to real-time round-robin scheduling below any
// sound server's own threads, or failing that to a higher niceness.
// Quietly leaves them as they are where neither is allowed.
void raiseThreadsStartedSince(const std::vector<pid_t>& before);

}  // namespace sound
