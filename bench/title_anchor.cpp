// The anchor of bench/start_cost.py: an ncurses program that draws the
// game's title screen, cell for cell and colour for colour, and waits for a
// key. The title is composed by the game's own code on a screen grid, which
// costs the same in both programs; what differs is the way to the terminal.
//
//   build/bench/title_anchor

#include <curses.h>

#include <clocale>
#include <cstdint>
#include <string>

#include "console/glyphs.h"
#include "console/key.h"
#include "console/program_stop.h"
#include "console/screen.h"

#include "game/quiet_play.h"

namespace {

// The PC colours in the order of the terminal's ANSI colours.
constexpr short kAnsiOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void draw(const console::Screen& screen) {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  start_color();
  bool sixteen = COLORS >= 16;
  bool paired[1 + 16 * 8] = {};
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    for (int col = 1; col <= console::Screen::kCols; ++col) {
      const console::Cell& cell = screen.at(row, col);
      int fg = console::foregroundOf(cell.attr);
      int bg = console::backgroundOf(cell.attr);
      short pair = static_cast<short>(1 + fg * 8 + bg);
      if (!paired[pair]) {
        init_pair(pair, static_cast<short>(kAnsiOf[fg & 7] + (sixteen && fg >= 8 ? 8 : 0)), kAnsiOf[bg]);
        paired[pair] = true;
      }
      attr_t attrs = COLOR_PAIR(pair) | (!sixteen && fg >= 8 ? A_BOLD : 0);
      attrset(attrs);
      mvaddstr(row - 1, col - 1, std::string(console::glyphs::utf8Of(cell.ch)).c_str());
    }
  }
  move(screen.cursorRow() - 1, screen.visibleCursorCol() - 1);
  curs_set(1);
  refresh();
}

// Draws the screen at the first key the title asks for, then waits for a
// key of the terminal and stops.
class DrawingKeys final : public console::KeySource {
 public:
  explicit DrawingKeys(const console::Screen& screen) : screen_(screen) {}
  console::Key readKey() override {
    draw(screen_);
    getch();
    endwin();
    throw console::ProgramStop{0};
  }
  void discardTypeahead() override {}
  void beep() override {}

 private:
  const console::Screen& screen_;
};

}  // namespace

int main() {
  console::Screen screen;
  DrawingKeys keys(screen);
  return game::playQuietly(screen, keys);
}
