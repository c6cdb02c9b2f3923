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
  // print(repeatChar(count, firstCharOf), endsLine), without making the text.
  void printRepeated(std::int16_t count, std::string_view firstCharOf, bool endsLine = true);
  void printNumber(float value, bool endsLine = true);  // formatNumber, then a blank
  void putChar(std::uint8_t ch);
  // The cells of rows first..last as they are on `from`; the cursor and the
  // colour stay. Only rows that differ are written.
  void copyRows(const Screen& from, int first, int last);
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
  // A mark of the row's cells (1..kRows): two reads give the same mark only
  // if the row's cells are the same at both, so a presenter compares only
  // rows whose mark is new. Marks are unique across all screens, and a copy
  // keeps them with the cells they mark.
  std::uint64_t rowMark(int row) const;

  // One observer at most; nullptr ends the observation.
  void setPrintObserver(PrintObserver* observer) { printObserver_ = observer; }

 private:
  static constexpr int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  void scrollWindow();
  // Writes cells from the cursor along its row, which they must fit.
  void writeAlongRow(std::string_view text);
  void fillAlongRow(int count, std::uint8_t ch);
  void rowChanged(int row) { changedRows_ |= 1u << (row - 1); }

  std::array<Cell, kRows * kCols> cells_{};
  std::uint8_t attr_ = 0x07;
  int row_ = 1;
  int col_ = 1;
  bool cursorVisible_ = false;
  CursorShape cursorShape_ = CursorShape::Underline;
  std::uint64_t scrolls_ = 0;
  PrintObserver* printObserver_ = nullptr;
  // Rows written since their mark was last read (bit row - 1), the marks,
  // and the cells as they were at that read: a row drawn over and then back
  // to what it was (the map's field under its houses) keeps its mark. Kept
  // up to date when read, so that a write costs only the bit.
  mutable std::uint32_t changedRows_ = (1u << kRows) - 1;
  mutable std::array<std::uint64_t, kRows> rowMarks_{};
  mutable std::array<Cell, kRows * kCols> markedCells_{};
};

}  // namespace console
