// Which generator the program gets.

#include "sound/tone_generator_factory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "sound/silent_tone_generator.h"
#include "sound/sound_output_probe.h"
#include "tests/support/scoped_variable.h"

namespace sound {

using console::ToneGenerator;
namespace {

using console::testing::ScopedVariable;

// The sound library of a machine without a sound card writes its
// complaints straight to file descriptor 2; the test output stays clean.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(2)) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
  }
  ~QuietStderr() {
    dup2(saved_, 2);
    close(saved_);
  }

 private:
  int saved_;
};

// Not a remote session, whatever the test runs under.
class LocalSession {
  ScopedVariable connection_{"SSH_CONNECTION", nullptr};
  ScopedVariable client_{"SSH_CLIENT", nullptr};
  ScopedVariable tty_{"SSH_TTY", nullptr};
};

bool isSilent(ToneGenerator* generator) { return dynamic_cast<SilentToneGenerator*>(generator) != nullptr; }

TEST(ToneGeneratorFactoryTest, RemoteSessionsAndTheSilentChoiceGetTheSilentGenerator) {
  // Even with a driver chosen, which would otherwise load the library.
  ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
  for (const char* variable : {"SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY"}) {
    SCOPED_TRACE(variable);
    LocalSession local;
    ScopedVariable remote(variable, "10.0.0.1 50000 22");
    EXPECT_TRUE(inRemoteSession());
    auto generator = openToneGenerator(SoundChoice::Automatic);
    ASSERT_NE(generator, nullptr);
    EXPECT_TRUE(isSilent(generator.get()));
  }
  auto generator = openToneGenerator(SoundChoice::Silent);
  EXPECT_TRUE(isSilent(generator.get()));
}

TEST(ToneGeneratorFactoryTest, TheAutomaticChoiceIsSilentExactlyWhereNoOutputMayExist) {
  LocalSession local;
  QuietStderr quiet;
  // This machine as it is, and with a driver chosen, which always counts.
  for (const char* driver : {static_cast<const char*>(nullptr), "dummy"}) {
    SCOPED_TRACE(driver ? driver : "as the machine is");
    ScopedVariable chosen("SDL_AUDIODRIVER", driver);
    auto generator = openToneGenerator(SoundChoice::Automatic);
    ASSERT_NE(generator, nullptr);
#if LESO_HAVE_SDL
    EXPECT_EQ(isSilent(generator.get()), !soundOutputMayExist());
#else
    EXPECT_TRUE(isSilent(generator.get()));
#endif
  }
}

TEST(ToneGeneratorFactoryTest, AlwaysGivesAGeneratorThatKeepsTimeAtOnce) {
  // Silent where no output may exist, the device's generator on the dummy
  // driver: either is usable before any device has opened.
  LocalSession local;
  QuietStderr quiet;
  for (const char* driver : {static_cast<const char*>(nullptr), "dummy"}) {
    SCOPED_TRACE(driver ? driver : "as the machine is");
    ScopedVariable chosen("SDL_AUDIODRIVER", driver);
    auto generator = openToneGenerator(SoundChoice::Automatic);
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->waitingCount(), 0);
    EXPECT_EQ(generator->ticksLeft(), 0);
    generator->tone(440, 20);
    EXPECT_GT(generator->ticksLeft() + generator->waitingCount(), 0) << "the tone is under way";
    generator.reset();  // the device thread has gone before stderr comes back
  }
}

}  // namespace
}  // namespace sound
