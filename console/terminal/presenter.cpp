#include "console/terminal/presenter.h"

#include <string_view>
#include <utility>

#include "console/terminal/glyphs.h"

namespace console {

namespace {

// Unchanged cells are rewritten to reach the next changed one only across a
// short gap; longer gaps always take a cursor address.
constexpr int kMaxBridge = 4;

Cell unpacked(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

}  // namespace

Presenter::Presenter(TerminalCaps caps) : caps_(std::move(caps)) {
  for (int attr = 0; attr < 256; ++attr) {
    auto fg = static_cast<std::size_t>(foregroundOf(static_cast<std::uint8_t>(attr)));
    auto bg = static_cast<std::size_t>(backgroundOf(static_cast<std::uint8_t>(attr)));
    unseen_[static_cast<std::size_t>(attr)] = caps_.foregroundColor[fg] != TerminalCaps::kNoColor &&
                                              caps_.foregroundColor[fg] == caps_.backgroundColor[bg] &&
                                              !caps_.foregroundBold[fg];
  }
  forget();
}

void Presenter::forget() {
  shown_.fill(kUnknown);
  attr_ = -1;
  row_ = 0;
  col_ = 0;
  cursorVisible_ = -1;
  cursorShape_ = -1;
}

void Presenter::present(const Screen& screen, std::string& out) {
  std::size_t start = out.size();
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = screen.at(row, col);
      bool lastCell = row == Screen::kRows && col == Screen::kCols;
      if (shown_[indexOf(row, col)] == packed(cell) || (lastCell && caps_.bottomRightScrolls)) {
        ++stats_.cellsSkipped;
        continue;
      }
      moveTo(row, col, out);
      writeCell(row, col, cell, out);
      ++stats_.cellsWritten;
    }
  }
  placeCursor(screen, out);
  ++stats_.frames;
  stats_.bytes += out.size() - start;
}

// A cell that shows nothing but its background: a blank, or text in the
// colour of its background (which goes out as a blank, so that a terminal
// that raises the contrast of such text does not bring it to light).
bool Presenter::isBlank(const Cell& cell) const { return glyphs::isBlank(cell.ch) || unseen_[cell.attr]; }

std::string_view Presenter::glyphOf(const Cell& cell) const {
  return isBlank(cell) ? std::string_view{" "} : glyphs::utf8Of(cell.ch);
}

// Whether the cell looks right when written in the terminal's current attribute.
bool Presenter::showsAlike(const Cell& cell) const {
  if (attr_ == cell.attr) return true;
  return attr_ >= 0 && isBlank(cell) && backgroundOf(static_cast<std::uint8_t>(attr_)) == backgroundOf(cell.attr);
}

// Reaches `col` on the cursor's row by writing the unchanged cells in
// between again, when that takes fewer than `limit` bytes.
bool Presenter::bridge(int row, int col, std::size_t limit, std::string& out) {
  if (col - col_ > kMaxBridge) return false;
  std::size_t bytes = 0;
  for (int c = col_; c < col; ++c) {
    std::uint32_t value = shown_[indexOf(row, c)];
    if (value == kUnknown || !showsAlike(unpacked(value))) return false;
    bytes += glyphOf(unpacked(value)).size();
  }
  if (bytes >= limit) return false;
  for (int c = col_; c < col; ++c) out += glyphOf(unpacked(shown_[indexOf(row, c)]));
  stats_.cellsBridged += static_cast<std::uint64_t>(col - col_);
  return true;
}

void Presenter::moveTo(int row, int col, std::string& out) {
  if (row_ == row && col_ == col) return;
  // The shortest of an absolute address and the moves along the row.
  std::string_view best = caps_.cursorTo(row, col);
  std::string viaReturn;
  if (row_ == row && col_ > 0) {
    if (col > col_) {
      if (bridge(row, col, best.size(), out)) {
        col_ = col;
        return;
      }
      const std::string& right = caps_.cursorRight[static_cast<std::size_t>(col - col_)];
      if (!right.empty() && right.size() < best.size()) best = right;
    } else {
      const std::string& left = caps_.cursorLeft[static_cast<std::size_t>(col_ - col)];
      if (!left.empty() && left.size() < best.size()) best = left;
      const std::string& fromStart = caps_.cursorRight[static_cast<std::size_t>(col - 1)];
      if (!caps_.carriageReturn.empty() && (col == 1 || !fromStart.empty())) {
        viaReturn = caps_.carriageReturn + fromStart;
        if (viaReturn.size() < best.size()) best = viaReturn;
      }
    }
  }
  out += best;
  row_ = row;
  col_ = col;
}

void Presenter::writeCell(int row, int col, const Cell& cell, std::string& out) {
  if (!showsAlike(cell)) setAttribute(cell.attr, out);
  out += glyphOf(cell);
  shown_[indexOf(row, col)] = packed(cell);
  if (col == Screen::kCols) {
    // After the last column terminals differ in where the cursor stands.
    row_ = 0;
    col_ = 0;
  } else {
    col_ = col + 1;
  }
}

void Presenter::setAttribute(std::uint8_t attr, std::string& out) {
  auto fg = static_cast<std::size_t>(foregroundOf(attr));
  auto bg = static_cast<std::size_t>(backgroundOf(attr));
  bool bold = caps_.foregroundBold[fg];
  bool blink = blinks(attr);

  if (!caps_.joinedSgr) {
    out += caps_.resetAttributes;
    if (bold) out += caps_.boldOn;
    if (blink) out += caps_.blinkOn;
    out += caps_.foreground[fg];
    out += caps_.background[bg];
    attr_ = attr;
    return;
  }

  std::string params;
  auto add = [&params](std::string_view p) {
    if (p.empty()) return;
    if (!params.empty()) params += ';';
    params += p;
  };
  auto old = static_cast<std::uint8_t>(attr_);
  bool oldBold = attr_ >= 0 && caps_.foregroundBold[static_cast<std::size_t>(foregroundOf(old))];
  bool oldBlink = attr_ >= 0 && blinks(old);
  if (attr_ < 0 || (oldBold && !bold) || (oldBlink && !blink)) {
    // Switching an attribute off portably means starting from a reset.
    params.push_back('0');  // params is still empty here
    if (bold) add(caps_.boldOn);
    if (blink) add(caps_.blinkOn);
    add(caps_.foreground[fg]);
    add(caps_.background[bg]);
  } else {
    if (bold && !oldBold) add(caps_.boldOn);
    if (blink && !oldBlink) add(caps_.blinkOn);
    if (caps_.foreground[fg] != caps_.foreground[static_cast<std::size_t>(foregroundOf(old))]) {
      add(caps_.foreground[fg]);
    }
    if (bg != static_cast<std::size_t>(backgroundOf(old))) add(caps_.background[bg]);
  }
  if (!params.empty()) {
    out += "\x1b[";
    out += params;
    out += 'm';
  }
  attr_ = attr;
}

void Presenter::placeCursor(const Screen& screen, std::string& out) {
  if (!screen.cursorVisible()) {
    if (cursorVisible_ != 0) out += caps_.hideCursor;
    cursorVisible_ = 0;
    return;
  }
  moveTo(screen.cursorRow(), screen.visibleCursorCol(), out);
  if (cursorVisible_ != 1) {
    out += caps_.showCursor;
    cursorVisible_ = 1;
    cursorShape_ = -1;  // showing it may have reset the shape
  }
  int shape = static_cast<int>(screen.cursorShape());
  if (cursorShape_ != shape) out += caps_.cursorShape[static_cast<std::size_t>(shape)];
  cursorShape_ = shape;
}

}  // namespace console
