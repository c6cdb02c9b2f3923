#pragma once
// The terminal that every recording is written for, whatever the player's
// own: 80x25, plain xterm sequences, the PC colours as exact RGB. Recordings
// replay alike in any player, and a watcher can read them back (the
// recording's screen) because it knows every sequence they can hold.

#include <string_view>

#include "terminal/terminal_caps.h"

namespace app {

inline constexpr std::string_view kRecordingTerm = "xterm-256color";

// The recording terminal's entry, as a terminfo database would hold it.
terminal::TerminfoEntry recordingTerminfoEntry();

// What the presenter of a recording writes with; the same on every host.
// Made afresh for each caller, which keeps it: a game holds only its
// presenter's copy.
terminal::TerminalCaps recordingCaps();

}  // namespace app
