#include "terminal/hand_back_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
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

// Writes what goes out at once; the count written.
std::size_t writeNow(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return done;
}

// The output the terminal did not take is dropped, and the last bytes go
// out in its place. A pseudo-terminal whose output is stopped (XOFF) takes
// nothing at all, not even into an empty queue: its output is let through
// for these bytes alone and stopped again, so that the player's stop stays.
bool writeInstead(int fd, const char* data, std::size_t size) {
  tcflush(fd, TCOFLUSH);
  std::size_t done = writeNow(fd, data, size);
  if (done == size) return true;
  int queued = -1;
  if (errno != EAGAIN || ioctl(fd, TIOCOUTQ, &queued) != 0 || queued != 0) return false;
  if (tcflow(fd, TCOON) != 0) return false;
  done += writeNow(fd, data + done, size - done);
  tcflow(fd, TCOOFF);
  return done == size;
}

}  // namespace

bool writeForHandBack(int fd, const char* data, std::size_t size, int budgetMs, const char* last,
                      std::size_t lastSize) {
  int savedErrno = errno;
  int flags = fcntl(fd, F_GETFL);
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
    long left = deadline - nowMs();
    if (left <= 0) {
      if (last == nullptr) {
        last = data;
        lastSize = size;
      }
      bool wrote = writeInstead(fd, last, lastSize);
      if (switched) fcntl(fd, F_SETFL, flags);
      errno = savedErrno;
      return wrote && last == data;
    }
    pollfd out{fd, POLLOUT, 0};
    int ready = poll(&out, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
  }
  if (switched) fcntl(fd, F_SETFL, flags);
  errno = savedErrno;
  return done == size;
}

}  // namespace terminal
