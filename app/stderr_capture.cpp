/*
 * Swaps descriptor 2 for an unnamed temporary file and later swaps it back, reading the file out.
 * savedFd_ tells whether a capture is under way.
 */
#include "app/stderr_capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace app {

StderrCapture::StderrCapture() {
  // Text buffered earlier still belongs to the real standard error.
  std::fflush(stderr);
  FILE* file = std::tmpfile();  // unlinked already: nothing is left behind
  if (file == nullptr) return;
  // A descriptor of our own, since fclose closes the one inside file.
  captureFd_ = dup(fileno(file));
  std::fclose(file);
  savedFd_ = dup(STDERR_FILENO);
  if (captureFd_ < 0 || savedFd_ < 0 || dup2(captureFd_, STDERR_FILENO) < 0) {
    if (savedFd_ >= 0) close(savedFd_);
    if (captureFd_ >= 0) close(captureFd_);
    // A failed capture leaves standard error as it was, and release then returns nothing.
    savedFd_ = captureFd_ = -1;
  }
}

StderrCapture::~StderrCapture() { release(); }

std::string StderrCapture::release() {
  if (savedFd_ < 0) return {};
  // Flushed before the swap, so that buffered text lands in the capture.
  std::fflush(stderr);
  dup2(savedFd_, STDERR_FILENO);
  close(savedFd_);
  savedFd_ = -1;
  std::string said;
  // The writes left the shared file position at the end; reading starts from the top.
  if (lseek(captureFd_, 0, SEEK_SET) == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(captureFd_, buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<size_t>(n));
  }
  close(captureFd_);
  captureFd_ = -1;
  return said;
}

}  // namespace app
