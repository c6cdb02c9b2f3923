// What the audio stack says reaches standard error: libasound's messages
// held back while the device is probed, shown when it opened, said in one
// line when it did not.

#if LESO_HAVE_SDL

#include "sound/sound_messages.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace sound {
namespace {

// Standard error into a file for the life of the object.
class CapturedStderr {
 public:
  CapturedStderr() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) { dup2(fileno(file_), STDERR_FILENO); }
  ~CapturedStderr() {
    restore();
    std::fclose(file_);
  }
  std::string text() {
    restore();
    std::string all;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) all.push_back(static_cast<char>(c));
    return all;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  FILE* file_;
  int saved_;
};

using PcmOpen = int (*)(void**, const char*, int, int);
using PcmClose = int (*)(void*);

// Asks libasound for a device that does not exist: it complains.
void probeMissingDevice(void* alsa) {
  auto open = reinterpret_cast<PcmOpen>(dlsym(alsa, "snd_pcm_open"));
  auto close = reinterpret_cast<PcmClose>(dlsym(alsa, "snd_pcm_close"));
  void* pcm = nullptr;
  if (open(&pcm, "no_such_device_here", 0, 0) == 0) close(pcm);
}

TEST(SoundMessagesTest, ProbeMessagesAreShownWhenTheDeviceOpenedAndSaidInOneLineWhenNot) {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW);
  if (alsa == nullptr) GTEST_SKIP() << "no libasound here";

  {
    CapturedStderr captured;
    holdAudioProbeMessages();
    probeMissingDevice(alsa);
    EXPECT_EQ(captured.text(), "") << "held while the device is probed";
  }
  {
    CapturedStderr captured;
    settleAudioProbe(true, "");
    probeMissingDevice(alsa);  // after the probe: shown as it comes
    std::string text = captured.text();
    std::size_t first = text.find("lesogoryevka: ALSA: ");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find("no_such_device_here"), std::string::npos) << text;
    EXPECT_NE(text.find("lesogoryevka: ALSA: ", first + 1), std::string::npos) << "the later one too: " << text;
  }
  {
    CapturedStderr captured;
    holdAudioProbeMessages();
    probeMissingDevice(alsa);
    settleAudioProbe(false, "ALSA: Couldn't open audio device");
    probeMissingDevice(alsa);  // the same failure again: not repeated
    EXPECT_EQ(captured.text(), "lesogoryevka: без звука: ALSA: Couldn't open audio device\n");
  }
  // libasound keeps the configuration it read; let go of it for the leak check.
  if (auto freeConfig = reinterpret_cast<int (*)()>(dlsym(alsa, "snd_config_update_free_global"))) freeConfig();
  dlclose(alsa);
}

}  // namespace
}  // namespace sound

#endif
