// The check, before SDL is loaded, for anywhere sound could go: each sign
// of a driver, server, device or configuration alone says "may exist".

#include "sound/sound_output_probe.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sound {
namespace {

// Feeds soundOutputMayExist a machine made up in memory. A case lists variables and files that go
// on top of a base session which by itself must count as having no output, and probe() builds two
// lookups from that mix, one by variable name and one by file pattern. The answers therefore don't
// depend on the machine the test runs on. A single table goes through probe(), first the cases
// that must say no, then those that must say yes.
struct ProbeCase {
  const char* what;
  // Over the base environment below; nothing as the value unsets it.
  std::vector<std::pair<std::string, std::optional<std::string>>> variables;
  // Added to kBaseFiles; a case has no way to take a base file away.
  std::vector<std::string> files;
  bool mayExist;
};

// A session on a machine with a capture-only card and the usual files
// that name no output: none of them must count.
const std::map<std::string, std::string> kBaseVariables = {
    {"HOME", "/home/ann"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}, {"PATH", "/usr/bin"}};
// clang-format off
const std::vector<std::string> kBaseFiles = {
    "/dev/snd/controlC0",         "/dev/snd/pcmC0D0c",          "/dev/snd/seq",
    "/dev/snd/timer",             "/dev/shm/sem.lock",          "/etc/pulse/client.conf",
    "/usr/share/alsa/alsa.conf",  "/run/user/1000/bus",         "/run/user/1000/pulse/pid",
    "/home/ann/.config/pulse/cookie", "/home/ann/.config/pulse/0123-runtime/pid",
    "/home/ann/.bashrc"};
// clang-format on

bool probe(const ProbeCase& c) {
  // The values become optional here so that a case can unset a base variable as well as change or
  // add one.
  std::map<std::string, std::optional<std::string>> variables(kBaseVariables.begin(), kBaseVariables.end());
  for (const auto& [name, value] : c.variables) variables[name] = value;
  std::set<std::string> files(kBaseFiles.begin(), kBaseFiles.end());
  files.insert(c.files.begin(), c.files.end());
  return soundOutputMayExist(
      [&](const char* name) -> std::optional<std::string> {
        auto found = variables.find(name);
        // A name missing from the map and one stored without a value both read as unset. An empty
        // string is passed on as it is, so the probe sees SDL_AUDIODRIVER set but empty and must
        // still answer no.
        return found == variables.end() ? std::nullopt : found->second;
      },
      [&](const std::string& pattern) {
        for (const auto& file : files) {
          // FNM_PATHNAME keeps a wildcard from matching a slash, and FNM_PERIOD keeps it from
          // matching the dot that starts a name, much as a shell would. Backslash escapes stay
          // active, so a pattern can quote a home directory literally: with HOME as /home/a* the
          // file /home/ann/.asoundrc must not match.
          if (fnmatch(pattern.c_str(), file.c_str(), FNM_PATHNAME | FNM_PERIOD) == 0) return true;
        }
        return false;
      });
}

// The first case shows that the base session alone gives false, so a true further down comes from
// what that case changes. The case without HOME and XDG_RUNTIME_DIR does the same for the rows
// that unset the runtime directory.
TEST(SoundOutputProbeTest, EachSignOfAnOutputAloneSaysItMayExist) {
  const std::optional<std::string> unset;
  const ProbeCase cases[] = {
      {"nothing", {}, {}, false},
      {"an empty driver choice", {{"SDL_AUDIODRIVER", ""}}, {}, false},
      {"empty server variables",
       {{"PULSE_SERVER", ""}, {"PIPEWIRE_REMOTE", ""}, {"JACK_DEFAULT_SERVER", ""}},
       {},
       false},
      {"no home and no runtime directory", {{"HOME", unset}, {"XDG_RUNTIME_DIR", unset}}, {}, false},
      {"a home named like a pattern, and files only the pattern would match",
       {{"HOME", "/home/a*"}},
       {"/home/ann/.asoundrc", "/home/a/.asoundrc"},
       false},
      {"a socket under the configuration while there is a runtime directory",
       {},
       {"/home/ann/.config/pulse/0123-runtime/native"},
       false},

      {"the disk driver chosen", {{"SDL_AUDIODRIVER", "disk"}}, {}, true},
      {"the dummy driver chosen", {{"SDL_AUDIODRIVER", "dummy"}}, {}, true},
      {"PULSE_SERVER", {{"PULSE_SERVER", "tcp:speaker.local"}}, {}, true},
      {"the session's PulseAudio socket", {}, {"/run/user/1000/pulse/native"}, true},
      {"PulseAudio's socket under the configuration, without a runtime directory",
       {{"XDG_RUNTIME_DIR", unset}},
       {"/home/ann/.config/pulse/0123-runtime/native"},
       true},
      {"the same under XDG_CONFIG_HOME",
       {{"XDG_RUNTIME_DIR", unset}, {"XDG_CONFIG_HOME", "/cfg"}},
       {"/cfg/pulse/0123-runtime/native"},
       true},
      {"PulseAudio's old socket place", {{"XDG_RUNTIME_DIR", unset}}, {"/home/ann/.pulse/0123-runtime/native"}, true},
      {"PULSE_RUNTIME_PATH's socket", {{"PULSE_RUNTIME_PATH", "/srv/pa"}}, {"/srv/pa/native"}, true},
      {"a system-wide PulseAudio", {}, {"/run/pulse/native"}, true},
      {"a system-wide PulseAudio under /var/run", {}, {"/var/run/pulse/native"}, true},
      {"PIPEWIRE_REMOTE", {{"PIPEWIRE_REMOTE", "pipewire-1"}}, {}, true},
      {"the session's PipeWire socket", {}, {"/run/user/1000/pipewire-0"}, true},
      {"PIPEWIRE_RUNTIME_DIR's socket", {{"PIPEWIRE_RUNTIME_DIR", "/srv/pw"}}, {"/srv/pw/pipewire-0"}, true},
      {"an ALSA playback device", {}, {"/dev/snd/pcmC0D0p"}, true},
      {"a second card's playback device", {}, {"/dev/snd/pcmC12D3p"}, true},
      {"/etc/asound.conf", {}, {"/etc/asound.conf"}, true},
      {"~/.asoundrc", {}, {"/home/ann/.asoundrc"}, true},
      {"~/.config/alsa/asoundrc", {}, {"/home/ann/.config/alsa/asoundrc"}, true},
      {"ALSA_CONFIG_PATH", {{"ALSA_CONFIG_PATH", "/opt/alsa/alsa.conf"}}, {}, true},
      {"JACK_DEFAULT_SERVER", {{"JACK_DEFAULT_SERVER", "studio"}}, {}, true},
      {"a JACK server's shared memory", {}, {"/dev/shm/jack-1000"}, true},
      {"an OSS device", {}, {"/dev/dsp"}, true},
      {"AUDIODEV", {{"AUDIODEV", "/dev/dsp1"}}, {}, true},
      {"AUDIODEVICE", {{"AUDIODEVICE", "snd/0"}}, {}, true},
      {"an sndio server", {}, {"/tmp/sndio/sock0"}, true},
      {"~/.asoundrc in a home named like a pattern", {{"HOME", "/home/[ann]*"}}, {"/home/[ann]*/.asoundrc"}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(probe(c), c.mayExist) << "case: " << c.what;
  }
}

}  // namespace
}  // namespace sound
