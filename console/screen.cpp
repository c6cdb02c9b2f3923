#include "console/screen.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "console/format_number.h"

namespace console {

namespace {
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint32_t kAllRows = (1u << Screen::kRows) - 1;

// Row marks for every screen of the program, never the same twice.
std::atomic<std::uint64_t> lastRowMark{0};

// Four cells in one word, for writing and comparing a row four at a time.
std::uint64_t fourCells(const Cell* cells) {
  std::uint64_t word;
  std::memcpy(&word, cells, sizeof word);
  return word;
}
static_assert(sizeof(Cell) == 2, "four cells make one 64-bit word");
}  // namespace

Screen::Screen() = default;

void Screen::clear() {
  cells_.fill(Cell{kBlank, attr_});
  changedRows_ = kAllRows;
  row_ = 1;
  col_ = 1;
}

void Screen::setColor(std::int16_t color) {
  // The background stays black: only the foreground and the blink bit change.
  // A value outside 0..31 has no colour; the current one is kept.
  if (color >= 0 && color <= 15) {
    attr_ = static_cast<std::uint8_t>(color);
  } else if (color >= 16 && color <= 31) {
    attr_ = static_cast<std::uint8_t>((color - 16) | kBlinkBit);
  }
}

void Screen::locate(std::int16_t row, std::int16_t col) {
  // A position off the screen is pulled onto its nearest edge, so the cursor
  // always names a real cell.
  row_ = std::clamp<int>(row, 1, kRows);
  col_ = std::clamp<int>(col, 1, kCols);
}

void Screen::print(std::string_view text, bool endsLine) {
  if (printObserver_ != nullptr) printObserver_->printing(*this, text);
  // A text that does not fit in the rest of the row starts on the next one,
  // unless it already starts at the left edge.
  const auto columnsLeft = static_cast<std::size_t>(kPendingWrapCol - col_);
  if (col_ > 1 && text.size() > columnsLeft) endLine();
  while (!text.empty()) {
    if (col_ > kCols) endLine();
    std::size_t part = std::min(text.size(), static_cast<std::size_t>(kPendingWrapCol - col_));
    writeAlongRow(text.substr(0, part));
    text.remove_prefix(part);
  }
  if (endsLine) endLine();
}

void Screen::printRepeated(std::int16_t count, std::string_view firstCharOf, bool endsLine) {
  if (printObserver_ != nullptr || count <= 0 || firstCharOf.empty()) {
    print(repeatChar(count, firstCharOf), endsLine);
    return;
  }
  // As print: a run that does not fit starts on the next row.
  if (col_ > 1 && count > kPendingWrapCol - col_) endLine();
  auto ch = static_cast<std::uint8_t>(firstCharOf.front());
  for (int left = count; left > 0;) {
    if (col_ > kCols) endLine();
    int part = std::min(left, kPendingWrapCol - col_);
    fillAlongRow(part, ch);
    left -= part;
  }
  if (endsLine) endLine();
}

void Screen::writeAlongRow(std::string_view text) {
  Cell* cell = &cells_[index(row_, col_)];
  bool changed = false;
  for (char ch : text) {
    Cell next{static_cast<std::uint8_t>(ch), attr_};
    changed |= !(*cell == next);
    *cell++ = next;
  }
  if (changed) rowChanged(row_);
  col_ += static_cast<int>(text.size());
}

void Screen::fillAlongRow(int count, std::uint8_t ch) {
  Cell* cell = &cells_[index(row_, col_)];
  const Cell filler{ch, attr_};
  std::uint64_t differs = 0;
  int i = 0;
  // Four cells a word at a time: the whole field of the map is one such run.
  const Cell fillers[4] = {filler, filler, filler, filler};
  std::uint64_t four;
  std::memcpy(&four, fillers, sizeof four);
  for (; i + 4 <= count; i += 4) {
    differs |= fourCells(cell + i) ^ four;
    std::memcpy(static_cast<void*>(cell + i), &four, sizeof four);
  }
  for (; i < count; ++i) {
    differs |= !(cell[i] == filler);
    cell[i] = filler;
  }
  if (differs != 0) rowChanged(row_);
  col_ += count;
}

void Screen::printNumber(float value, bool endsLine) {
  Text text = formatNumber(value);
  text += ' ';
  print(text, endsLine);
}

void Screen::putChar(std::uint8_t ch) {
  if (col_ > kCols) endLine();
  Cell& cell = cells_[index(row_, col_)];
  const Cell next{ch, attr_};
  if (!(cell == next)) {
    cell = next;
    rowChanged(row_);
  }
  ++col_;
}

void Screen::copyRows(const Screen& from, int first, int last) {
  constexpr std::size_t kRowBytes = kCols * sizeof(Cell);
  for (int row = first; row <= last; ++row) {
    const Cell* source = &from.cells_[index(row, 1)];
    Cell* target = &cells_[index(row, 1)];
    if (std::memcmp(target, source, kRowBytes) == 0) continue;
    std::memcpy(static_cast<void*>(target), source, kRowBytes);
    rowChanged(row);
  }
}

void Screen::endLine() {
  col_ = 1;
  if (row_ >= kWindowRows) {
    scrollWindow();
    row_ = kWindowRows;
  } else {
    ++row_;
  }
}

void Screen::stepBack() {
  if (col_ > 1) {
    --col_;  // from the pending wrap onto column 80
  } else if (row_ > 1) {
    --row_;
    col_ = kCols;
  }
}

void Screen::scrollWindow() {
  // Rows 2..24 move up to rows 1..23; row 25 lies outside the window.
  auto window = cells_.begin();
  std::copy(window + index(2, 1), window + index(kWindowRows + 1, 1), window);
  std::fill_n(window + index(kWindowRows, 1), kCols, Cell{kBlank, attr_});
  changedRows_ |= (1u << kWindowRows) - 1;
  ++scrolls_;
}

std::uint64_t Screen::rowMark(int row) const {
  const std::uint32_t bit = 1u << (row - 1);
  std::uint64_t& mark = rowMarks_[static_cast<std::size_t>(row - 1)];
  if ((changedRows_ & bit) == 0) return mark;
  changedRows_ &= ~bit;
  const Cell* now = &cells_[index(row, 1)];
  Cell* marked = &markedCells_[index(row, 1)];
  constexpr std::size_t kRowBytes = kCols * sizeof(Cell);
  if (mark != 0 && std::memcmp(now, marked, kRowBytes) == 0) return mark;
  std::memcpy(static_cast<void*>(marked), now, kRowBytes);
  mark = lastRowMark.fetch_add(1, std::memory_order_relaxed) + 1;
  return mark;
}

Text Screen::repeatChar(std::int16_t count, std::string_view firstCharOf) {
  if (count <= 0 || firstCharOf.empty()) return {};
  return Text(static_cast<std::size_t>(count), firstCharOf.front());
}

}  // namespace console
