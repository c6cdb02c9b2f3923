/*
 * Writes a running game to a file, one asciicast line at a time. create() opens and locks the
 * file, and the constructor then writes the header and a first event that clears the screen.
 * Frames, bells and markers pass through write(), which stamps the time, to writeLine(), which
 * alone touches the file and keeps the size count. The first failure is stored and silences later
 * writes, so the game can go on without its recording. finish() must come before destruction,
 * which closes the file.
 */
#include "app/game_recorder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "app/asciicast.h"
#include "app/recording_terminal_caps.h"

namespace app {

std::unique_ptr<GameRecorder> GameRecorder::create(const std::string& path, std::string_view title,
                                                   std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0644);
  if (fd < 0) {
    error = "cannot make the recording " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // Readable by the watchers whatever the session's umask.
  if (fchmod(fd, 0644) != 0) {
    // The message is built before close(), which may change errno.
    error = "cannot make the recording " + path + " readable: " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  // Held until the file is closed, by the end of the game or of the process.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = "cannot lock the recording " + path + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  // Event times come from the steady clock, so setting the system clock does not disturb them;
  // only the header uses wall time.
  const auto start = std::chrono::steady_clock::now();
  auto seconds = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  return std::make_unique<GameRecorder>(fd, title, static_cast<std::int64_t>(std::time(nullptr)), seconds);
}

GameRecorder::GameRecorder(int fd, std::string_view title, std::int64_t unixTime, Seconds seconds)
    : fd_(fd), seconds_(std::move(seconds)), presenter_(recordingCaps()) {
  asciicast::Header header;
  header.width = console::Screen::kCols;
  header.height = console::Screen::kRows;
  header.timestamp = unixTime;
  header.title = std::string(title);
  writeLine(asciicast::headerLine(header, kRecordingTerm));
  const auto& caps = presenter_.caps();
  write('o', caps.resetAttributes + caps.hideCursor + caps.clearScreen);
}

GameRecorder::~GameRecorder() { ::close(fd_); }

void GameRecorder::frame(const console::Screen& screen) {
  frame_.clear();
  presenter_.present(screen, frame_);
  // A frame that produced no output adds no event.
  if (!frame_.empty()) write('o', frame_);
}

void GameRecorder::bell() { write('o', presenter_.caps().audibleBell); }

void GameRecorder::marker(std::string_view label) { write('m', label); }

void GameRecorder::finish(const console::Screen& screen) {
  frame(screen);
  const auto& caps = presenter_.caps();
  write('o', caps.resetAttributes + caps.showCursor);
}

void GameRecorder::write(char type, std::string_view data) {
  if (!failure_.empty()) return;
  writeLine(asciicast::eventLine(seconds_(), type, data));
}

// One write per line, so that a reader never meets two writers' halves; a
// reader may still see a line before its end, and waits for the newline.
void GameRecorder::writeLine(std::string line) {
  // Checked here as well as in write(), because the constructor sends the header here directly.
  if (!failure_.empty()) return;
  line += '\n';
  // Tested before writing, so the limit drops a whole line rather than cutting one. A line that
  // ends exactly at the limit still goes in.
  if (written_ + line.size() > kMaxBytes) {
    failure_ = "the recording reached its limit of " + std::to_string(kMaxBytes >> 20) + " MiB and stopped there";
    return;
  }
  std::size_t done = 0;
  while (done < line.size()) {
    // A short write is continued from where it stopped. A result of 0 counts as a failure, or the
    // loop could spin forever.
    ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      failure_ = std::string("the recording stopped: ") + (n < 0 ? std::strerror(errno) : "nothing written");
      return;
    }
  }
  written_ += line.size();
}

}  // namespace app
