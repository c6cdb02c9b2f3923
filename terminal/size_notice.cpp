#include "terminal/size_notice.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/utf8.h"
#include "terminal/viewport.h"

namespace terminal {

using console::Screen;

bool windowFits(int cols, int rows) {
  // A smaller window than the grid shows the part of it that matters (see viewport.h).
  return (cols == 0 || cols >= kMinWindowCols) && (rows == 0 || rows >= kMinWindowRows);
}

std::string sizeNotice(const TerminalCaps& caps, int cols, int rows) {
  std::vector<std::string> lines = {
      "Окно терминала слишком мало для игры.",
      "Нужно окно " + std::to_string(kMinWindowCols) + "×" + std::to_string(kMinWindowRows) + ", сейчас " +
          std::to_string(cols) + "×" + std::to_string(rows) + ".",
      "Увеличьте окно, и игра продолжится.",
      "Ctrl+C завершает игру.",
  };
  // The cursor addresses reach as far as the game's screen.
  int width = std::clamp(cols, 1, Screen::kCols);
  int height = std::clamp(rows, 1, Screen::kRows);
  // A low window loses the first line, then the advice to grow the window,
  // then the way out; the sizes always stay.
  for (std::size_t drop : {0, 1, 1}) {
    if (height < static_cast<int>(lines.size())) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(drop));
  }

  std::string out = caps.resetAttributes + caps.hideCursor + caps.clearScreen;
  int top = 1 + (height - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view text = console::utf8::firstCharacters(lines[i], static_cast<std::size_t>(width));
    int left = 1 + (width - static_cast<int>(console::utf8::characterCount(text))) / 2;
    out += caps.cursorTo(top + static_cast<int>(i), left);
    out += text;
  }
  return out;
}

}  // namespace terminal
