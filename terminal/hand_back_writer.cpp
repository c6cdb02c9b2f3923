/*
 * Sends a buffer through a descriptor made non-blocking for the duration, alternating write and
 * poll until everything is out, the deadline passes or the descriptor fails.
 */
#include "terminal/hand_back_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

namespace {

long nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

}  // namespace

bool writeForHandBack(int fd, const char* data, std::size_t size, int budgetMs) {
  int savedErrno = errno;
  int flags = fcntl(fd, F_GETFL);
  // True only if the flag was clear and got set here, so a descriptor that was already
  // non-blocking is left alone at the end.
  bool switched = flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  const long deadline = nowMs() + budgetMs;
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;  // the terminal is gone
    // Each wait gets only what remains of the single deadline.
    long left = deadline - nowMs();
    if (left <= 0) break;
    pollfd out{fd, POLLOUT, 0};
    int ready = poll(&out, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
  }
  if (switched) fcntl(fd, F_SETFL, flags);
  // Code interrupted by a signal handler must find its errno unchanged.
  errno = savedErrno;
  return done == size;
}

}  // namespace terminal
