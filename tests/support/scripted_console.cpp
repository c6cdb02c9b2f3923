/*
 * Feeds whole typed lines to the scripted keyboard and copies the screen whenever the first key of
 * a line is asked for. Lines must come through line(), since keys typed directly would not move
 * the counted line starts.
 */
#include "tests/support/scripted_console.h"

#include "console/program_stop.h"

namespace console {

ScriptedConsole::ScriptedConsole(TimeOfDay time) : clock(time) {
  keys.onRead([this](std::size_t index) {
    // Keys are read in order: a line starts at the first key and after every Enter.
    if (nextLine_ >= lineStarts_.size() || index != lineStarts_[nextLine_]) return;
    // Moving on keeps repeated reads past the last key from recording the same prompt twice.
    ++nextLine_;
    promptScreens_.push_back(screen);
    if (observer_) observer_(promptScreens_.size() - 1);
  });
}

void ScriptedConsole::countPrints(int row, int col, std::string_view text) {
  printCounter_.row = row;
  printCounter_.col = col;
  printCounter_.text = std::string(text);
  printCounter_.count = 0;
  screen.setPrintObserver(&printCounter_);
}

ScriptedConsole& ScriptedConsole::line(std::string_view text) {
  keys.type(text);
  keys.enter();
  // The extra one is Enter: "ab" fills keys 0 to 2 and the next line starts at 3.
  typedKeys_ += text.size() + 1;
  lineStarts_.push_back(typedKeys_);
  return *this;
}

ScriptedConsole& ScriptedConsole::lines(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) line(text);
  return *this;
}

int ScriptedConsole::runUntilStop(const std::function<void()>& code) {
  try {
    code();
  } catch (const ProgramStop& stop) {
    return stop.status;
  }
  return -1;
}

}  // namespace console
