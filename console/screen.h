#pragma once
// console/ is the pure core of the program: the screen, the line reader,
// the number text, the tune player and the seams to a terminal, a tone
// generator and a clock. It does no I/O and includes no platform header.
//
// The 25x80 colour text screen: cells, current colour and cursor, with the
// exact rules by which written text advances, wraps and scrolls. Pure: it
// never talks to a terminal; a presenter shows it when the program waits.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/text.h"

namespace console {

// Colour attribute in the PC text-mode layout: bits 0-3 foreground,
// bits 4-6 background, bit 7 blink.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr int foregroundOf(std::uint8_t attr) { return attr & 0x0F; }
constexpr int backgroundOf(std::uint8_t attr) { return (attr >> 4) & 0x07; }
constexpr bool blinks(std::uint8_t attr) { return (attr & 0x80) != 0; }

enum class CursorShape : std::uint8_t { Underline, HalfBlock };

class Screen;

// Told of each text that print is about to write, with the cursor where the
// caller put it: lets a console used in tests follow what is drawn.
class PrintObserver {
 public:
  virtual ~PrintObserver() = default;
  virtual void printing(const Screen& screen, std::string_view text) = 0;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kWindowRows = 24;  // rows 1..24 scroll; row 25 never does
  static constexpr int kPendingWrapCol = kCols + 1;

  Screen();

  void clear();
  void setColor(std::int16_t color);                // 0..15, or 16..31 blinking; others are ignored
  void locate(std::int16_t row, std::int16_t col);  // off-screen positions go to the nearest edge
  void print(std::string_view text, bool endsLine = true);
  void printNumber(float value, bool endsLine = true);  // formatNumber, then a blank
  void putChar(std::uint8_t ch);
  void endLine();

  // The first character of `firstCharOf`, count times; the rest of that
  // text is never used. Empty for a count below 1 or an empty text.
  static Text repeatChar(std::int16_t count, std::string_view firstCharOf);

  // Services of the line reader.
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }  // 1..81; 81 is the pending wrap
  void stepBack();                        // one cell back; column 1 goes to column 80 above
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorShape(CursorShape shape) { cursorShape_ = shape; }
  CursorShape cursorShape() const { return cursorShape_; }

  // What a presenter reads.
  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  const std::array<Cell, kRows * kCols>& cells() const { return cells_; }
  std::uint8_t attribute() const { return attr_; }
  // The column where the visible cursor stands: 80 while the wrap is pending.
  int visibleCursorCol() const { return col_ > kCols ? kCols : col_; }
  // How many times the text window has scrolled so far.
  std::uint64_t scrollCount() const { return scrolls_; }

  // One observer at most; nullptr ends the observation.
  void setPrintObserver(PrintObserver* observer) { printObserver_ = observer; }

 private:
  static constexpr int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  void scrollWindow();

  std::array<Cell, kRows * kCols> cells_{};
  std::uint8_t attr_ = 0x07;
  int row_ = 1;
  int col_ = 1;
  bool cursorVisible_ = false;
  CursorShape cursorShape_ = CursorShape::Underline;
  std::uint64_t scrolls_ = 0;
  PrintObserver* printObserver_ = nullptr;
};

}  // namespace console
