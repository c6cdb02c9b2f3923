#pragma once
// Follows one recording as its game writes it: reads what was added since
// the last look, whole lines only, into the recording's screen, and keeps
// the name and moves from its markers. Only reads: a watcher can never
// reach the game through it.

#include <cstdint>
#include <memory>
#include <string>

#include "app/recording_screen.h"

namespace app {

class RecordingFollower {
 public:
  // Nothing when the file cannot be opened (it went, or is no file).
  static std::unique_ptr<RecordingFollower> open(const std::string& path);
  ~RecordingFollower();
  RecordingFollower(const RecordingFollower&) = delete;
  RecordingFollower& operator=(const RecordingFollower&) = delete;

  // Reads what was added; true when the screen or the markers changed.
  bool update();
  // Whether its game still runs: the game holds the file's lock until it ends.
  bool live() const;
  // Whether the first line was a recording's header.
  bool valid() const { return valid_; }

  const console::Screen& screen() const { return screen_.screen(); }
  const std::string& account() const { return account_; }
  const std::string& name() const { return name_; }
  long long moves() const { return moves_; }
  std::int64_t started() const { return started_; }

 private:
  explicit RecordingFollower(int fd) : fd_(fd) {}
  bool take(const std::string& line);

  int fd_;
  std::string partial_;  // a line whose end is not written yet
  bool headerRead_ = false;
  bool valid_ = false;
  RecordingScreen screen_;
  std::string account_;
  std::string name_;
  long long moves_ = 0;
  std::int64_t started_ = 0;
};

}  // namespace app
