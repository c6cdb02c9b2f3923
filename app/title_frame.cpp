// The page's first frame, made when the site is built: the game's own title
// screen, composed by the game's code on a screen grid and written out as
// HTML in the colours the page's terminal shows it in (the xterm.js
// capabilities), so that the page can show the title at its first paint,
// before the terminal and the game's module are up.
//
//   node title_frame.js > title_frame.html
//
// One row is one <div>, a run of cells of one colour one <span>; blanks on
// black join whatever run they stand beside, and those at a row's end are
// left out. The cursor's cell, where the
// title shows it, is a span of its own, class "cursor".

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/glyphs.h"
#include "console/key.h"
#include "console/program_stop.h"
#include "console/screen.h"
#include "game/quiet_play.h"
#include "terminal/xterm_js_caps.h"

namespace {

std::string cssColor(std::uint32_t color) {
  char out[8];
  std::snprintf(out, sizeof out, "#%06x", static_cast<unsigned>(color & 0xFFFFFF));
  return out;
}

void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
}

// The frame, or an empty text where the title holds what it cannot show
// (blinking or bold cells, a cursor of another shape, a colour that is no RGB).
std::string frameOf(const console::Screen& screen) {
  const terminal::TerminalCaps caps = terminal::xtermJsCaps();
  const bool cursor = screen.cursorVisible();
  if (cursor && screen.cursorShape() != console::CursorShape::Underline) return {};
  std::string out = "<div id=\"first-frame\" aria-hidden=\"true\">";
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    out += "<div>";
    std::string open;  // the colours of the run under way, or empty
    auto close = [&] {
      if (!open.empty()) out += "</span>";
      open.clear();
    };
    // Blanks after the row's last mark need no cells of their own.
    int last = console::Screen::kCols;
    auto blankOnBlack = [&](int col) {
      const console::Cell& cell = screen.at(row, col);
      return cell.ch == ' ' && console::backgroundOf(cell.attr) == 0;
    };
    auto atCursor = [&](int col) { return cursor && row == screen.cursorRow() && col == screen.visibleCursorCol(); };
    while (last > 0 && blankOnBlack(last) && !atCursor(last)) --last;
    for (int col = 1; col <= last; ++col) {
      const console::Cell& cell = screen.at(row, col);
      const int fg = console::foregroundOf(cell.attr);
      const int bg = console::backgroundOf(cell.attr);
      const std::uint32_t fgColor = caps.foregroundColor[static_cast<std::size_t>(fg)];
      const std::uint32_t bgColor = caps.backgroundColor[static_cast<std::size_t>(bg)];
      if (console::blinks(cell.attr) || caps.foregroundBold[static_cast<std::size_t>(fg)]) return {};
      if ((fgColor & 0x1000000u) == 0 || (bgColor & 0x1000000u) == 0) return {};
      std::string style = "color:" + cssColor(fgColor);
      if (bg != 0) style += ";background-color:" + cssColor(bgColor);
      const bool blank = blankOnBlack(col);
      if (atCursor(col)) {
        close();
        out += "<span class=\"cursor\" style=\"" + style + "\">";
      } else if (!blank && style != open) {
        close();
        out += "<span style=\"" + style + "\">";
        open = style;
      }
      appendEscaped(out, console::glyphs::utf8Of(cell.ch));
      if (atCursor(col)) out += "</span>";
    }
    close();
    out += "</div>";
  }
  out += "</div>\n";
  return out;
}

// The frame of the screen as it stands at the first read of a key (the
// cursor shown where the title waits), and the program's stop.
class FrameAtFirstKey final : public console::KeySource {
 public:
  FrameAtFirstKey(const console::Screen& screen, std::string& frame) : screen_(screen), frame_(frame) {}
  console::Key readKey() override {
    frame_ = frameOf(screen_);
    throw console::ProgramStop{0};
  }
  void discardTypeahead() override {}
  void beep() override {}

 private:
  const console::Screen& screen_;
  std::string& frame_;
};

}  // namespace

int main() {
  console::Screen screen;
  std::string frame;
  FrameAtFirstKey keys(screen, frame);
  game::playQuietly(screen, keys);  // stops at the title's first key
  if (frame.empty()) {
    std::fputs("title_frame: the title holds cells the first frame cannot show\n", stderr);
    return 1;
  }
  std::fputs(frame.c_str(), stdout);
  return 0;
}
