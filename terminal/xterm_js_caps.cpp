/*
 * Fills a TerminalCaps by hand with fixed escape sequences. Colours go in twice from the same
 * palette entry: as SGR parameter text for switching attributes, and as plain values through
 * rgbColor. Cursor movement is tabulated by distance, so a caller looks a sequence up instead of
 * building it.
 */
#include "terminal/xterm_js_caps.h"

#include <string>

#include "terminal/palette.h"

namespace terminal {

using console::CursorShape;
using console::Screen;
namespace {

std::string csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }

std::string rgbParameters(const char* kind, palette::Rgb color) {
  return std::string(kind) + ";2;" + std::to_string(color.r) + ";" + std::to_string(color.g) + ";" +
         std::to_string(color.b);
}

}  // namespace

TerminalCaps xtermJsCaps() {
  TerminalCaps caps;
  caps.name = "xterm.js";
  caps.colorMode = ColorMode::TrueColor;
  SgrParameters codes;
  for (std::size_t pc = 0; pc < 16; ++pc) {
    const palette::Rgb& rgb = palette::kPcColors[pc];
    codes.foreground[pc] = rgbParameters("38", rgb);
    caps.foregroundColor[pc] = TerminalCaps::rgbColor(rgb.r, rgb.g, rgb.b);
    // The palette has sixteen colours here, but only the first eight get a background entry.
    if (pc < 8) {
      codes.background[pc] = rgbParameters("48", rgb);
      caps.backgroundColor[pc] = TerminalCaps::rgbColor(rgb.r, rgb.g, rgb.b);
    }
  }
  // Moved in as strings: assigned as literals here, GCC 12 at -O3 warns of
  // an overlapping copy that cannot happen (-Wrestrict).
  codes.bold = std::string("1");
  codes.blink = std::string("5");
  caps.attributeCodes = codes;
  caps.resetAttributes = "\x1b[m";

  // Callers count rows and columns from 0, the sequence from 1: (0, 0) gives "\x1b[1;1H".
  caps.addressOf = [](int row, int col) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
  };
  // Entry n moves by n cells, up to count - 1 (79 for 80 columns). Entry 0 is not written, and
  // entry 1 is replaced by the shorter form.
  auto moves = [](std::vector<std::string>& table, int count, char final, std::string one) {
    table.resize(static_cast<std::size_t>(count));
    for (int n = 1; n < count; ++n) table[static_cast<std::size_t>(n)] = csi(n, final);
    table[1] = std::move(one);
  };
  moves(caps.cursorRight, Screen::kCols, 'C', "\x1b[C");
  moves(caps.cursorLeft, Screen::kCols, 'D', "\b");
  moves(caps.cursorUp, Screen::kRows, 'A', "\x1b[A");
  moves(caps.cursorDown, Screen::kRows, 'B', "\n");
  caps.carriageReturn = "\r";

  caps.hideCursor = "\x1b[?25l";
  caps.showCursor = "\x1b[?25h";
  // In DECSCUSR 3 is a blinking underline and 1 a blinking block; it has no half-height block, so
  // HalfBlock shows as a full one.
  caps.cursorShape[static_cast<std::size_t>(CursorShape::Underline)] = "\x1b[3 q";
  caps.cursorShape[static_cast<std::size_t>(CursorShape::HalfBlock)] = "\x1b[1 q";
  caps.resetCursorShape = "\x1b[0 q";
  caps.clearScreen = "\x1b[H\x1b[2J";
  caps.audibleBell = "\a";
  // Writing the last column leaves the cursor there until the next character.
  caps.bottomRightScrolls = false;
  // The key decoder knows xterm's sequences already.
  return caps;
}

}  // namespace terminal
