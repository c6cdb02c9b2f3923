/*
 * Boils captured library output down to one line for standard error and, if a path is given,
 * appends the full text to a log. The text is split into views, one line is picked as the reason,
 * and it is cut to fit between a head and a tail. Those views point into the caller's text, which
 * must outlive the call.
 */
#include "app/library_messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "game/version.h"

namespace app {
namespace {

constexpr std::size_t kColumns = 79;  // the last one would wrap on some terminals
constexpr std::string_view kNoSound = "без звука: ";

// Blank lines are dropped, so they do not add to the count shown in the tail.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Code points, not bytes, make columns here: the text is UTF-8 and has no
// wide characters.
std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "звук" is 8 bytes but 4
  // columns.
  for (unsigned char c : text) columns += (c & 0xC0) != 0x80;
  return columns;
}

std::string_view firstColumns(std::string_view text, std::size_t columns) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size(); ++at) {
    // Stops at the first byte of the code point after the last one wanted, so no character is
    // split.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == columns) break;
  }
  return text.substr(0, at);
}

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n <= 0) return;  // nowhere left to say it
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string afterGameLine(std::string_view said, std::string_view soundPath) {
  auto lines = linesOf(said);
  if (lines.empty()) return {};
  const std::string prefix = std::string(game::kProgramName) + ": ";
  std::string_view reason = lines.front();
  for (std::string_view line : lines) {
    if (line.find(kNoSound) != std::string_view::npos) {
      reason = line;
      break;
    }
  }
  // The head already begins with the program's name, which would otherwise appear twice.
  if (reason.substr(0, prefix.size()) == prefix) reason.remove_prefix(prefix.size());
  std::string head = prefix;
  if (!soundPath.empty() && reason.substr(0, kNoSound.size()) != kNoSound) {
    head += "звук (" + std::string(soundPath) + "): ";
  }
  std::string tail = lines.size() > 1 ? " (+" + std::to_string(lines.size() - 1) + ")" : "";
  // min() keeps the unsigned subtraction from wrapping when head and tail alone exceed the width.
  // With 30 and 5 columns taken, 44 remain; a reason of 50 is cut to 43 plus the ellipsis.
  std::size_t room = kColumns - std::min(kColumns, columnsOf(head) + columnsOf(tail));
  std::string line = head;
  if (columnsOf(reason) > room) {
    line += firstColumns(reason, room > 0 ? room - 1 : 0);
    line += "…";
  } else {
    line += reason;
  }
  return line + tail + "\n";
}

void reportLibraryMessages(std::string_view said, std::string_view soundPath, const char* logPath) {
  if (said.empty()) return;
  if (logPath != nullptr && *logPath != '\0') {
    int fd = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0600);
    // A log that cannot be opened is passed over silently; the line on standard error still
    // follows.
    if (fd >= 0) {
      writeAll(fd, said);
      // Ends the entry with a newline so that the next run's text starts on its own line.
      if (said.back() != '\n') writeAll(fd, "\n");
      close(fd);
    }
  }
  writeAll(STDERR_FILENO, afterGameLine(said, soundPath));
}

}  // namespace app
