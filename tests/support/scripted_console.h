#pragma once
// A whole console for tests: the screen, a scripted keyboard, the line
// reader, the tune player over a recording tone generator and a fixed clock.
// A test types lines, runs code until the program stops, and looks at the
// screen and the tones.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/line_input.h"
#include "console/screen.h"
#include "console/tune_player.h"
#include "tests/support/fake_key_source.h"
#include "tests/support/recording_tone_generator.h"

namespace console {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(TimeOfDay time = {}) : time_(time) {}
  TimeOfDay timeOfDay() override {
    ++reads_;
    return time_;
  }
  void set(TimeOfDay time) { time_ = time; }
  int reads() const { return reads_; }

 private:
  TimeOfDay time_;
  int reads_ = 0;
};

class ScriptedConsole {
 public:
  // Noon unless a test sets another time.
  explicit ScriptedConsole(TimeOfDay time = {12, 0, 0, 0});
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;

  // Types the code-page bytes of a line, then Enter.
  ScriptedConsole& line(std::string_view text);
  // Several lines, in order.
  ScriptedConsole& lines(std::initializer_list<std::string_view> texts);

  // Runs the code until it stops the program and returns the exit status;
  // 1 means the typed lines ran out at a prompt. Returns -1 when the code
  // comes back without a stop.
  int runUntilStop(const std::function<void()>& code);

  // The screen as it stood each time a line was about to be typed, the one
  // at which the keys ran out included.
  const std::vector<Screen>& promptScreens() const { return promptScreens_; }
  // Runs at the same moments, with the number of the line (from 0).
  void onPrompt(std::function<void(std::size_t line)> observer) { observer_ = std::move(observer); }

  // Counts, from now on, the prints of this text with the cursor at this
  // place: a drawing's last text tells how often it was drawn whole.
  void countPrints(int row, int col, std::string_view text);
  int countedPrints() const { return printCounter_.count; }

  Screen screen;
  FakeKeySource keys;
  LineInput input{screen, keys};
  RecordingToneGenerator tones;
  TunePlayer tunes{tones};
  FixedClock clock;

 private:
  std::size_t typedKeys_ = 0;
  std::vector<std::size_t> lineStarts_{0};
  std::size_t nextLine_ = 0;
  std::vector<Screen> promptScreens_;
  std::function<void(std::size_t)> observer_;

  struct PrintCounter final : PrintObserver {
    void printing(const Screen& at, std::string_view printed) override {
      count += at.cursorRow() == row && at.cursorCol() == col && printed == text;
    }
    int row = 0;
    int col = 0;
    std::string text;
    int count = 0;
  } printCounter_;
};

}  // namespace console
