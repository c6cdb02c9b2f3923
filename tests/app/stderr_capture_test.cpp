#include "app/stderr_capture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace app {
namespace {

// Points standard error at a pipe for one test and puts it back after.
class StderrIntoPipe {
 public:
  StderrIntoPipe() {
    saved_ = dup(STDERR_FILENO);
    EXPECT_EQ(pipe(fds_), 0);
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    dup2(fds_[1], STDERR_FILENO);
  }
  ~StderrIntoPipe() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(fds_[0]);
    close(fds_[1]);
  }
  // What has reached the pipe so far.
  std::string drain() {
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds_[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

 private:
  int saved_ = -1;
  int fds_[2] = {-1, -1};
};

void say(const std::string& text) { ASSERT_EQ(write(STDERR_FILENO, text.data(), text.size()), ssize_t(text.size())); }

TEST(StderrCapture, WhatIsSaidWhileTheGameRunsComesOutAfterIt) {
  StderrIntoPipe pipe;
  {
    StderrCapture capture;
    say("ALSA lib: first\n");
    std::fputs("through stdio\n", stderr);
    say("ALSA lib: last\n");
    EXPECT_EQ(pipe.drain(), "");  // nothing on the terminal while the game owns it
    EXPECT_EQ(capture.release(), "ALSA lib: first\nthrough stdio\nALSA lib: last\n");
    EXPECT_EQ(pipe.drain(), "") << "handed back, not written";
    say("after\n");  // the real standard error again
    EXPECT_EQ(pipe.drain(), "after\n");
    EXPECT_EQ(capture.release(), "") << "a second release hands back nothing";
  }
  EXPECT_EQ(pipe.drain(), "");
}

TEST(StderrCapture, TheDestructorPutsStandardErrorBack) {
  StderrIntoPipe pipe;
  {
    StderrCapture quiet;
  }
  EXPECT_EQ(pipe.drain(), "");
  {
    StderrCapture capture;
    say("said\n");
  }
  say("after\n");
  EXPECT_EQ(pipe.drain(), "after\n");
}

}  // namespace
}  // namespace app
