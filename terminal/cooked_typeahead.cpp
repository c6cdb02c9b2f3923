#include "terminal/cooked_typeahead.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

std::string asTyped(std::string_view cooked, const termios& modes) {
  std::string typed(cooked);
  // With IGNCR the Enter was dropped, and without ICRNL a line feed was
  // typed as Ctrl+J: only a mapped carriage return is given back.
  bool enterBecameLineFeed = (modes.c_iflag & ICRNL) != 0 && (modes.c_iflag & IGNCR) == 0;
  if (!enterBecameLineFeed) return typed;
  for (char& c : typed) {
    if (c == '\n') c = '\r';
  }
  return typed;
}

std::string takeCookedTypeahead(int fd, const termios& modes) {
  int waiting = 0;
  if (ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0) return {};
  // Only the bytes counted now were cooked; those that come later are raw.
  std::string cooked(static_cast<std::size_t>(waiting), '\0');
  std::size_t got = 0;
  while (got < cooked.size()) {
    ssize_t n = ::read(fd, cooked.data() + got, cooked.size() - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // a flush or a hang-up took the rest
    }
  }
  cooked.resize(got);
  return asTyped(cooked, modes);
}

}  // namespace terminal
