#pragma once
// What a terminal can do, read once from its terminfo entry and the
// environment and kept as plain strings, so that the presenter never asks
// the database again and can be tested on any entry without a tty.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key.h"
#include "console/screen.h"

namespace console::terminal {

enum class ColorMode {
  Mono,       // no colours: bright colours are bold
  Ansi8,      // eight colours: bright colours are bold plus the base colour
  Ansi16,     // sixteen colours, in the user's own palette
  Indexed256, // the fixed cube and grey ramp of the 256-colour table
  TrueColor,  // the exact RGB of the PC palette
};

struct TerminalCaps {
  std::string name;
  ColorMode colorMode = ColorMode::Mono;

  // Whether every colour and attribute change is an ESC [ ... m sequence, so
  // that several of them can be joined in one sequence. When false the
  // colour strings below are whole sequences, written one after the other.
  bool joinedSgr = true;
  // Per PC foreground colour 0..15: the SGR parameters (or the sequence) and
  // whether bold must be on to show it.
  std::array<std::string, 16> foreground;
  std::array<bool, 16> foregroundBold{};
  // Per PC background colour 0..7.
  std::array<std::string, 8> background;
  // The terminal colour each PC colour becomes (a table index, or the RGB
  // with bit 24 set); equal numbers look alike. kNoColor where there is none.
  static constexpr std::uint32_t kNoColor = 0xFFFFFFFF;
  std::array<std::uint32_t, 16> foregroundColor{};
  std::array<std::uint32_t, 8> backgroundColor{};
  std::string resetAttributes;  // sgr0
  std::string boldOn;
  std::string blinkOn;

  // cup for every cell, row-major from row 1, column 1.
  std::vector<std::string> cursorAddress;
  const std::string& cursorTo(int row, int col) const {
    return cursorAddress[static_cast<std::size_t>((row - 1) * Screen::kCols + (col - 1))];
  }

  // Relative moves by n columns (index n, 1..79) and n rows (1..24); empty
  // where the entry has none.
  std::vector<std::string> cursorRight;
  std::vector<std::string> cursorLeft;
  std::vector<std::string> cursorUp;
  std::vector<std::string> cursorDown;
  std::string carriageReturn;

  std::string hideCursor;
  std::string showCursor;
  // Ss per CursorShape (empty when the terminal cannot shape its cursor) and Se.
  std::array<std::string, 2> cursorShape;
  std::string resetCursorShape;

  // Keypad transmit mode (smkx/rmkx): some terminals send the keys their
  // entry lists only while it is on.
  std::string keypadOn;
  std::string keypadOff;
  // The cursor in the PC's light grey while the game runs, and the
  // terminal's own cursor colour again; empty where the terminal is not
  // known to take these sequences.
  std::string cursorColorOn;
  std::string cursorColorOff;

  std::string enterAltScreen;
  std::string leaveAltScreen;
  std::string clearScreen;
  std::string audibleBell;

  // Writing the bottom-right cell scrolls the whole screen (auto margins
  // without the newline glitch): that one cell is then never written.
  bool bottomRightScrolls = false;

  // Key sequences of the entry, for the key decoder.
  std::vector<std::pair<std::string, Key>> keys;
};

// Reads the terminfo entry `term`; `colorTerm` is the COLORTERM variable.
// Returns nothing, with a one-line reason in `error`, when the entry is
// missing or cannot address the cursor.
std::optional<TerminalCaps> loadTerminalCaps(std::string_view term, std::string_view colorTerm,
                                             std::string& error);

}  // namespace console::terminal
