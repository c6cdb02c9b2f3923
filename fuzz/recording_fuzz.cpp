// A recording as a watcher reads it: any bytes, split into lines, read as
// an asciicast header and events, and the output fed to the recording's
// screen, which must never fail. Besides, any text must come back from an
// event line unchanged, and an event line must stay one line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/asciicast.h"
#include "app/recording_screen.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string line = app::asciicast::eventLine(0.5, 'o', bytes);
  check(line.find('\n') == std::string::npos);
  auto back = app::asciicast::parseEvent(line);
  check(back && back->data == bytes && back->type == 'o');

  app::RecordingScreen screen;
  std::size_t start = 0;
  bool first = true;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(start, end - start);
    if (first) {
      app::asciicast::parseHeader(text);
      first = false;
    } else if (auto event = app::asciicast::parseEvent(text)) {
      if (event->type == 'o') screen.feed(event->data);
    }
    start = end + 1;
  }
  // Raw bytes too, as if they had been an event's output.
  screen.feed(bytes);
  check(screen.screen().cursorRow() >= 1 && screen.screen().cursorRow() <= console::Screen::kRows);
  return 0;
}
