#pragma once
// What a terminal can do, read once from its terminfo entry and the
// environment and kept as plain strings, so that the presenter never asks
// the database again and can be tested on any entry without a tty.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "console/key.h"
#include "console/screen.h"

namespace terminal {

using console::Key;
using console::Screen;

enum class ColorMode {
  Mono,        // no colours: bright colours are bold
  Ansi8,       // eight colours: bright colours are bold plus the base colour
  Ansi16,      // sixteen colours, in the user's own palette
  Indexed256,  // the fixed cube and grey ramp of the 256-colour table
  TrueColor,   // the exact RGB of the PC palette
};

// The codes that switch one colour or attribute on: per PC foreground colour
// 0..15, per PC background colour 0..7, bold and blink. Empty where the
// terminal has none.
struct AttributeCodes {
  std::array<std::string, 16> foreground;
  std::array<std::string, 8> background;
  std::string bold;
  std::string blink;
};
// Where every code of the entry is a plain ESC [ ... m sequence only the
// parameters are kept ("38;5;130"), so that several changes go out joined
// in one sequence.
struct SgrParameters : AttributeCodes {};
// Otherwise the whole sequences as the entry writes them, sent one after
// the other after a reset.
struct WholeSequences : AttributeCodes {};

struct TerminalCaps {
  std::string name;
  ColorMode colorMode = ColorMode::Mono;

  std::variant<SgrParameters, WholeSequences> attributeCodes;
  const AttributeCodes& codes() const {
    return std::visit([](const auto& c) -> const AttributeCodes& { return c; }, attributeCodes);
  }
  // Per PC foreground colour: whether bold must be on to show it.
  std::array<bool, 16> foregroundBold{};
  // The terminal colour each PC colour becomes (a table index, or the RGB
  // with bit 24 set); equal numbers look alike. kNoColor where there is none.
  static constexpr std::uint32_t kNoColor = 0xFFFFFFFF;
  static constexpr std::uint32_t rgbColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0x1000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  }
  std::array<std::uint32_t, 16> foregroundColor{};
  std::array<std::uint32_t, 8> backgroundColor{};
  std::string resetAttributes;  // sgr0

  // cup of a cell, made by addressOf (from row 0, column 0) the first time
  // it is asked for and kept: a frame uses few of the 2,000, and making them
  // all would cost a start more than drawing the title. Not for two threads
  // at once.
  std::function<std::string(int row, int col)> addressOf;
  const std::string& cursorTo(int row, int col) const {
    if (madeAddresses_.empty()) {
      madeAddresses_.resize(kCells);
      cursorAddresses_.resize(kCells);
    }
    auto i = static_cast<std::size_t>((row - 1) * Screen::kCols + (col - 1));
    if (!madeAddresses_[i]) {
      cursorAddresses_[i] = addressOf(row - 1, col - 1);
      madeAddresses_[i] = true;
    }
    return cursorAddresses_[i];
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
  // Asks for the terminal's cursor shape (DECRQSS), where it can be shaped.
  std::string cursorShapeQuery;

  // Keypad transmit mode (smkx/rmkx): some terminals send the keys their
  // entry lists only while it is on.
  std::string keypadOn;
  std::string keypadOff;
  // The cursor in the PC's light grey while the game runs, set once the
  // terminal has told its own colour; empty where the terminal is not known
  // to take these sequences.
  std::string cursorColorOn;
  std::string cursorColorQuery;  // asks for the terminal's cursor colour

  std::string enterAltScreen;
  std::string leaveAltScreen;
  std::string clearScreen;
  std::string audibleBell;

  // Writing the bottom-right cell scrolls the whole screen (auto margins
  // without the newline glitch). The cell is then written with the margins
  // off, or one cell to its left and pushed into place by a character
  // inserted before it; where the entry offers neither it is left alone.
  bool bottomRightScrolls = false;
  std::string marginsOff;       // rmam
  std::string marginsOn;        // smam
  std::string insertCharacter;  // ich1, or ich of one
  std::string insertModeOn;     // smir
  std::string insertModeOff;    // rmir

  // Erasing with the current background, only where the terminal does so
  // (bce); empty elsewhere. eraseChars[n] erases n cells from the cursor
  // (1..80) without moving it.
  std::vector<std::string> eraseChars;
  std::string eraseToLineEnd;  // el
  std::string eraseBelow;      // ed

  // Key sequences of the entry, for the key decoder.
  std::vector<std::pair<std::string, Key>> keys;

 private:
  static constexpr std::size_t kCells = Screen::kRows * Screen::kCols;
  mutable std::vector<std::string> cursorAddresses_;
  mutable std::vector<bool> madeAddresses_;
};

// What the environment says of the terminal: TERM, and the variables that
// terminal emulators and multiplexers set to make themselves known.
struct TerminalEnvironment {
  std::string term;
  std::map<std::string, std::string, std::less<>> variables;

  // The value of a variable; nothing when it is not set.
  std::optional<std::string_view> get(std::string_view name) const;
  // TERM and the variables that tell of the emulator, from this process.
  static TerminalEnvironment fromProcess();
};

// A terminfo entry as the database holds it: the capabilities this program
// uses, by their terminfo names, before anything is made of them.
struct TerminfoEntry {
  std::string name;
  std::map<std::string, std::string, std::less<>> strings;
  std::map<std::string, int, std::less<>> numbers;
  std::set<std::string, std::less<>> flags;
};

// Reads the entry `term` from the terminfo database. Returns nothing, with
// a one-line reason in `error`, when there is no such entry.
std::optional<TerminfoEntry> readTerminfoEntry(std::string_view term, std::string& error);

// What a terminal with this entry, in this environment, can do. Asks no
// database: the same entry always gives the same caps. Returns nothing, with
// a one-line reason in `error`, when the entry cannot address the cursor.
std::optional<TerminalCaps> interpretTerminfoEntry(const TerminfoEntry& entry, const TerminalEnvironment& environment,
                                                   std::string& error);

// Both of the above for the environment's TERM.
std::optional<TerminalCaps> loadTerminalCaps(const TerminalEnvironment& environment, std::string& error);

}  // namespace terminal
