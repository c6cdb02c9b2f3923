/*
 * Loops over write until the whole buffer has gone out, resuming after partial writes and signals,
 * and sleeping in poll while the descriptor takes no more.
 */
#include "terminal/write_whole.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace terminal {

bool writeWhole(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // Waits without a time limit; an interrupted poll falls through, and the write is simply
      // tried again.
      pollfd ready{fd, POLLOUT, 0};
      int count = poll(&ready, 1, -1);
      if (count < 0 && errno != EINTR) return false;
      if (count > 0 && (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace terminal
