#pragma once
// Whether this machine may have anywhere to send sound, decided before the
// sound library is loaded: loading it costs memory and start-up time, and on
// a machine with no sound card and no sound server nothing could be heard.
// The check errs towards "may": any sign of a driver choice, a sound server,
// a playback device or an audio configuration counts.

#include <functional>
#include <optional>
#include <string>

namespace sound {

// An environment variable's value, or nothing when it is unset.
using VariableLookup = std::function<std::optional<std::string>(const char* name)>;
// Whether any file matches a glob(7) pattern (a plain path is its own pattern).
using PathLookup = std::function<bool(const std::string& pattern)>;

// False only when no sound output can be reached through these lookups.
bool soundOutputMayExist(const VariableLookup& variable, const PathLookup& anyMatches);

// The same over this process's environment and file system.
bool soundOutputMayExist();

}  // namespace sound
