#pragma once
// Keeps standard error off the terminal while the game owns it: libraries
// (the audio stack above all) may print there, which would scribble over the
// grid. What was said is handed back with the terminal (see
// library_messages.h for how it is told).

#include <string>

namespace app {

class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Puts the real standard error back and returns what was captured (all
  // of it the first time, nothing after).
  std::string release();

 private:
  int savedFd_ = -1;
  int captureFd_ = -1;
};

}  // namespace app
