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

TEST(ToneGeneratorFactoryTest, RemoteSessionsGetTheSilentGenerator) {
  for (const char* variable : {"SSH_CONNECTION", "SSH_TTY"}) {
    SCOPED_TRACE(variable);
    ScopedVariable remote(variable, "set");
    auto generator = openToneGenerator();
    ASSERT_NE(generator, nullptr);
    EXPECT_NE(dynamic_cast<sound::SilentToneGenerator*>(generator.get()), nullptr);
  }
}

TEST(ToneGeneratorFactoryTest, AlwaysGivesAGenerator) {
  // Here or on a machine with a sound card: a device or the silent fallback.
  std::unique_ptr<ToneGenerator> generator;
  {
    QuietStderr quiet;
    generator = openToneGenerator();
  }
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->waitingCount(), 0);
  EXPECT_EQ(generator->ticksLeft(), 0);
}

}  // namespace
}  // namespace console::sound
