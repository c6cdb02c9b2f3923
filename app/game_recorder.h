#pragma once
// Keeps a game as an asciicast v2 recording: every frame the player is shown,
// as the changed cells of the 80x25 screen for the recording terminal, with
// the time it was shown, and markers with the player's name and the moves.
// While the game runs its recording stays locked (flock), which is how a
// watcher tells a game in progress from one that has ended.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "terminal/presenter.h"

namespace app {

class GameRecorder {
 public:
  // A recording is cut off at this size, so that no game can fill a disk.
  static constexpr std::uint64_t kMaxBytes = 16u << 20;

  // Seconds since the recording began.
  using Seconds = std::function<double()>;

  // Makes a new file at `path`: never an existing file, never through a
  // symbolic link. Nothing, with a one-line reason in `error`, when it
  // cannot be made.
  static std::unique_ptr<GameRecorder> create(const std::string& path, std::string_view title, std::string& error);
  // Over a file already open for writing, which it then owns.
  GameRecorder(int fd, std::string_view title, std::int64_t unixTime, Seconds seconds);
  ~GameRecorder();
  GameRecorder(const GameRecorder&) = delete;
  GameRecorder& operator=(const GameRecorder&) = delete;

  void frame(const console::Screen& screen);
  void bell();
  void marker(std::string_view label);
  // The last frame, with the cursor shown: the end of the recording.
  void finish(const console::Screen& screen);

  // Why the recording stopped before the game did (a full disk, the size
  // limit); empty while it is whole.
  const std::string& failure() const { return failure_; }

 private:
  void write(char type, std::string_view data);
  void writeLine(std::string line);

  int fd_;
  Seconds seconds_;
  terminal::Presenter presenter_;
  std::string frame_;
  std::uint64_t written_ = 0;
  std::string failure_;
};

}  // namespace app
