#include "sound/sound_output_probe.h"

#include <glob.h>

#include <cstdlib>
#include <vector>

namespace sound {

namespace {

// Text from the environment inside a pattern matches only itself.
std::string literal(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

bool soundOutputMayExist(const VariableLookup& variable, const PathLookup& anyMatches) {
  // An empty value is the same as none to the libraries that read these.
  auto value = [&](const char* name) -> std::optional<std::string> {
    auto found = variable(name);
    if (!found || found->empty()) return std::nullopt;
    return found;
  };

  // A driver the user chose, the disk or dummy one too, is always honoured;
  // the others name a server, a device or an ALSA configuration.
  for (const char* name : {"SDL_AUDIODRIVER", "PULSE_SERVER", "PIPEWIRE_REMOTE", "JACK_DEFAULT_SERVER",
                           "ALSA_CONFIG_PATH", "AUDIODEV", "AUDIODEVICE"}) {
    if (value(name)) return true;
  }

  std::vector<std::string> patterns = {
      "/dev/snd/pcmC*D*p",  // an ALSA playback device
      "/dev/dsp*",          // an OSS one
      "/etc/asound.conf",   // may route ALSA's default device elsewhere
      "/run/pulse/native",  // a system-wide PulseAudio server
      "/var/run/pulse/native",
      "/dev/shm/jack*",    // a JACK server
      "/tmp/sndio/sock*",  // an sndio server
  };
  const auto home = value("HOME");
  auto config = value("XDG_CONFIG_HOME");
  if (config) {
    config = literal(*config);
  } else if (home) {
    config = literal(*home) + "/.config";
  }
  if (home) patterns.push_back(literal(*home) + "/.asoundrc");
  if (config) patterns.push_back(*config + "/alsa/asoundrc");

  // The session's sound servers; without a runtime directory PulseAudio
  // keeps its socket under the user's configuration, behind a link named
  // after the machine.
  if (auto runtime = value("XDG_RUNTIME_DIR")) {
    patterns.push_back(literal(*runtime) + "/pulse/native");
    patterns.push_back(literal(*runtime) + "/pipewire-0");
  } else {
    if (config) patterns.push_back(*config + "/pulse/*-runtime/native");
    if (home) patterns.push_back(literal(*home) + "/.pulse/*-runtime/native");
  }
  if (auto pulse = value("PULSE_RUNTIME_PATH")) patterns.push_back(literal(*pulse) + "/native");
  if (auto pipewire = value("PIPEWIRE_RUNTIME_DIR")) patterns.push_back(literal(*pipewire) + "/pipewire-0");

  for (const auto& pattern : patterns) {
    if (anyMatches(pattern)) return true;
  }
  return false;
}

bool soundOutputMayExist() {
  return soundOutputMayExist(
      [](const char* name) -> std::optional<std::string> {
        if (const char* found = std::getenv(name)) return std::string(found);
        return std::nullopt;
      },
      [](const std::string& pattern) {
        glob_t found{};
        const int result = glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found);
        globfree(&found);
        // Out of memory says nothing about the file: count it as there.
        return result == 0 || result == GLOB_NOSPACE;
      });
}

}  // namespace sound
