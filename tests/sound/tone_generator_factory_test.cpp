// Which generator the program gets.

#include "console/sound/tone_generator_factory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "console/sound/silent_tone_generator.h"

namespace console::sound {
namespace {

// Sets a variable for one test and puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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

TEST(ToneGeneratorFactoryTest, RemoteSessionsAndTheSilentChoiceGetTheSilentGenerator) {
  for (const char* variable : {"SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY"}) {
    SCOPED_TRACE(variable);
    ScopedVariable remote(variable, "10.0.0.1 50000 22");
    EXPECT_TRUE(inRemoteSession());
    auto generator = openToneGenerator(SoundChoice::Automatic);
    ASSERT_NE(generator, nullptr);
    EXPECT_NE(dynamic_cast<SilentToneGenerator*>(generator.get()), nullptr);
  }
  auto generator = openToneGenerator(SoundChoice::Silent);
  EXPECT_NE(dynamic_cast<SilentToneGenerator*>(generator.get()), nullptr);
}

TEST(ToneGeneratorFactoryTest, AlwaysGivesAGeneratorThatKeepsTimeAtOnce) {
  // Here or on a machine with a sound card: a device or the silent
  // fallback, usable before the device has opened.
  QuietStderr quiet;
  auto generator = openToneGenerator(SoundChoice::Automatic);
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->waitingCount(), 0);
  EXPECT_EQ(generator->ticksLeft(), 0);
  generator->tone(440, 20);
  EXPECT_GT(generator->ticksLeft() + generator->waitingCount(), 0) << "the tone is under way";
  generator.reset();  // the device thread has gone before stderr comes back
}

}  // namespace
}  // namespace console::sound
