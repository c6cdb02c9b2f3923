#pragma once
// Keeps standard error off the terminal while the game owns it: libraries
// (the audio stack above all) may print there, which would scribble over the
// grid. All that was said is shown after the terminal has been handed back.

namespace app {

class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Puts the real standard error back and copies to it what was captured.
  void release();

 private:
  int savedFd_ = -1;
  int captureFd_ = -1;
};

}  // namespace app
