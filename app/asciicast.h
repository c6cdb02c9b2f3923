#pragma once
// The asciicast v2 format of terminal recordings: one JSON header line, then
// one line per event, [seconds, "o", output] or [seconds, "m", label]. Only
// what the game's recordings use is written and read back: plain strings,
// numbers and the header's few fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app::asciicast {

struct Header {
  int width = 0;
  int height = 0;
  std::int64_t timestamp = 0;  // Unix seconds of the start; 0 when absent
  std::string title;
};

struct Event {
  double time = 0;
  char type = 0;  // 'o' output, 'm' marker, 'i' input, 'r' resize
  std::string data;
};

// A JSON string literal, quotes included: control bytes escaped, UTF-8 kept.
std::string quoted(std::string_view text);

// Lines without their newline.
std::string headerLine(const Header& header, std::string_view term);
std::string eventLine(double time, char type, std::string_view data);

// The header or event of one line; nothing for a line that is neither (a
// line cut short by a writer that has not finished it, say).
std::optional<Header> parseHeader(std::string_view line);
std::optional<Event> parseEvent(std::string_view line);

}  // namespace app::asciicast
