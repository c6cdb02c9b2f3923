#include "console/screen.h"

#include <algorithm>

#include "console/format_number.h"

namespace console {

namespace {
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kBlinkBit = 0x80;
}  // namespace

Screen::Screen() = default;

void Screen::clear() {
  cells_.fill(Cell{kBlank, attr_});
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
  for (char ch : text) putChar(static_cast<std::uint8_t>(ch));
  if (endsLine) endLine();
}

void Screen::printNumber(float value, bool endsLine) {
  Text text = formatNumber(value);
  text += ' ';
  print(text, endsLine);
}

void Screen::putChar(std::uint8_t ch) {
  if (col_ > kCols) endLine();
  cells_[index(row_, col_)] = Cell{ch, attr_};
  ++col_;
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
  ++scrolls_;
}

Text Screen::repeatChar(std::int16_t count, std::string_view firstCharOf) {
  if (count <= 0 || firstCharOf.empty()) return {};
  return Text(static_cast<std::size_t>(count), firstCharOf.front());
}

}  // namespace console
