/*
 * Turns a growing file into a screen and a few facts about its game. Each update reads on from
 * where the last one stopped and cuts the bytes into lines; the first line settles whether the
 * file is a recording, and later ones feed the screen or set the name and moves.
 */
#include "app/recording_follower.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "app/asciicast.h"

namespace app {
namespace {

// The longest line a recording holds: a whole screen's frame, with room.
constexpr std::size_t kLongestLine = 1u << 20;

}  // namespace

std::unique_ptr<RecordingFollower> RecordingFollower::open(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a pipe, and O_NOFOLLOW refuses a symbolic link as
  // the last part of the path.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st = {};
  // Asked of the open descriptor, so the answer is about the very file that will be read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<RecordingFollower>(new RecordingFollower(fd));
}

RecordingFollower::~RecordingFollower() { ::close(fd_); }

bool RecordingFollower::update() {
  bool changed = false;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    partial_.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
      // take stands left of the "||" so that it runs for every line, even once changed is true.
      changed = take(partial_.substr(start, end - start)) || changed;
    }
    // After "ab\ncd" the line "ab" has been taken and "cd" waits for its end.
    partial_.erase(0, start);
    // No recording has a line this long: what follows is no recording.
    if (partial_.size() > kLongestLine) {
      partial_.clear();
      valid_ = false;
      // Keeps a later line from being tried as the header and making the file valid again.
      headerRead_ = true;
    }
  }
  return changed;
}

bool RecordingFollower::take(const std::string& line) {
  if (!headerRead_) {
    headerRead_ = true;
    auto header = asciicast::parseHeader(line);
    valid_ = header.has_value();
    if (header) {
      account_ = header->title;
      started_ = header->timestamp;
    }
    return valid_;
  }
  if (!valid_) return false;
  auto event = asciicast::parseEvent(line);
  if (!event) return false;
  if (event->type == 'o') {
    screen_.feed(event->data);
    return true;
  }
  if (event->type == 'm') {
    std::string_view label = event->data;
    if (label.starts_with("name ")) name_ = std::string(label.substr(5));
    // "moves 12" gives 12; text without a leading number gives 0.
    if (label.starts_with("moves ")) moves_ = std::strtoll(std::string(label.substr(6)).c_str(), nullptr, 10);
    return true;
  }
  return false;
}

bool RecordingFollower::live() const {
  // A shared lock is refused while another holder has an exclusive one. Getting it means nobody
  // does, and it is dropped at once.
  if (flock(fd_, LOCK_SH | LOCK_NB) == 0) {
    flock(fd_, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

}  // namespace app
