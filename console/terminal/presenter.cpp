#include "console/terminal/presenter.h"

#include <utility>

#include "console/glyphs.h"

namespace console::terminal {

namespace {

// Unchanged cells are rewritten to reach the next changed one only across a
// short gap; longer gaps always take a cursor move.
constexpr int kMaxBridge = 4;
// Above this many runs (a frame mostly redrawn) they go out in screen order:
// choosing would cost more time than the bytes it saves.
constexpr std::size_t kMaxOrderedRuns = 48;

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
  runs_.reserve(kCells / 2);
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
  frame_ = &screen;
  collectRuns(screen);
  done_.assign(runs_.size(), false);
  for (std::size_t left = runs_.size(); left > 0; --left) {
    std::size_t next = nextRun();
    done_[next] = true;
    writeRun(runs_[next], screen, out);
  }
  placeCursor(screen, out);
  frame_ = nullptr;
  ++stats_.frames;
  stats_.bytes += out.size() - start;
}

void Presenter::collectRuns(const Screen& screen) {
  runs_.clear();
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      bool lastCell = row == Screen::kRows && col == Screen::kCols;
      if (shown_[indexOf(row, col)] == packed(screen.at(row, col)) || (lastCell && caps_.bottomRightScrolls)) {
        ++stats_.cellsSkipped;
      } else if (!runs_.empty() && runs_.back().row == row && runs_.back().last == col - 1) {
        runs_.back().last = col;
      } else {
        runs_.push_back({row, col, col});
      }
    }
  }
}

// The run that is cheapest to start from where the terminal stands now:
// cursor move plus colour change; ties go in screen order.
std::size_t Presenter::nextRun() const {
  std::size_t best = runs_.size();
  std::size_t bestCost = 0;
  bool ordered = runs_.size() <= kMaxOrderedRuns;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (done_[i]) continue;
    if (!ordered) return i;
    const Run& run = runs_[i];
    const Cell& first = frame_->at(run.row, run.first);
    std::size_t cost = planMove(run.row, run.first).bytes;
    if (!showsAlike(first)) {
      std::string sgr;
      appendAttribute(first.attr, sgr);
      cost += sgr.size();
    }
    if (best == runs_.size() || cost < bestCost) {
      best = i;
      bestCost = cost;
    }
  }
  return best;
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

// The shortest relative move along a row, from column `from` to `to`:
// right, left, or back to the start and right. Empty when there is none.
std::string Presenter::alongRow(int from, int to) const {
  if (from == to) return {};
  std::string best;
  auto consider = [&best](const std::string& candidate) {
    if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) best = candidate;
  };
  if (to > from) {
    consider(caps_.cursorRight[static_cast<std::size_t>(to - from)]);
  } else {
    consider(caps_.cursorLeft[static_cast<std::size_t>(from - to)]);
    const std::string& fromStart = caps_.cursorRight[static_cast<std::size_t>(to - 1)];
    if (!caps_.carriageReturn.empty() && (to == 1 || !fromStart.empty())) consider(caps_.carriageReturn + fromStart);
  }
  return best;
}

Presenter::Move Presenter::planMove(int row, int col) const {
  Move move;
  if (row_ == row && col_ == col) return move;
  move.kind = Move::Kind::Sequence;
  move.sequence = caps_.cursorTo(row, col);
  move.bytes = move.sequence.size();
  if (row_ == 0 || col_ == 0) return move;

  // A relative move: up or down, then along the row.
  std::string_view vertical;
  if (row != row_) {
    vertical = row < row_ ? caps_.cursorUp[static_cast<std::size_t>(row_ - row)]
                          : caps_.cursorDown[static_cast<std::size_t>(row - row_)];
    if (vertical.empty()) return move;
  }
  std::string horizontal = alongRow(col_, col);
  if ((col == col_ || !horizontal.empty()) && vertical.size() + horizontal.size() < move.bytes) {
    scratch_.assign(vertical);
    scratch_ += horizontal;
    move.sequence = scratch_;
    move.bytes = scratch_.size();
  }

  // On the same row, rewriting the few unchanged cells in between may be
  // shorter still.
  if (row == row_ && col > col_ && col - col_ <= kMaxBridge) {
    std::size_t bytes = 0;
    for (int c = col_; c < col; ++c) {
      std::uint32_t value = shown_[indexOf(row, c)];
      if (value == kUnknown || !showsAlike(unpacked(value))) return move;
      bytes += glyphOf(unpacked(value)).size();
    }
    if (bytes < move.bytes) {
      move.kind = Move::Kind::Bridge;
      move.bytes = bytes;
    }
  }
  return move;
}

void Presenter::moveTo(int row, int col, std::string& out) {
  Move move = planMove(row, col);
  if (move.kind == Move::Kind::Bridge) {
    for (int c = col_; c < col; ++c) out += glyphOf(unpacked(shown_[indexOf(row, c)]));
    stats_.cellsBridged += static_cast<std::uint64_t>(col - col_);
  } else {
    out += move.sequence;
  }
  row_ = row;
  col_ = col;
}

void Presenter::writeRun(const Run& run, const Screen& screen, std::string& out) {
  moveTo(run.row, run.first, out);
  for (int col = run.first; col <= run.last; ++col) {
    const Cell& cell = screen.at(run.row, col);
    if (!showsAlike(cell)) {
      appendAttribute(cell.attr, out);
      attr_ = cell.attr;
    }
    out += glyphOf(cell);
    shown_[indexOf(run.row, col)] = packed(cell);
    ++stats_.cellsWritten;
  }
  if (run.last == Screen::kCols) {
    // After the last column terminals differ in where the cursor stands.
    row_ = 0;
    col_ = 0;
  } else {
    col_ = run.last + 1;
  }
}

// The sequence that takes the terminal from its current attribute to `attr`.
void Presenter::appendAttribute(std::uint8_t attr, std::string& out) const {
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
    return;
  }

  std::size_t start = out.size();
  out += "\x1b[";
  std::size_t paramsStart = out.size();
  auto add = [&out, paramsStart](std::string_view p) {
    if (p.empty()) return;
    if (out.size() > paramsStart) out += ';';
    out += p;
  };
  auto old = static_cast<std::uint8_t>(attr_);
  auto oldFg = static_cast<std::size_t>(foregroundOf(old));
  bool oldBold = attr_ >= 0 && caps_.foregroundBold[oldFg];
  bool oldBlink = attr_ >= 0 && blinks(old);
  if (attr_ < 0 || (oldBold && !bold) || (oldBlink && !blink)) {
    // Switching an attribute off portably means starting from a reset.
    add("0");
    if (bold) add(caps_.boldOn);
    if (blink) add(caps_.blinkOn);
    add(caps_.foreground[fg]);
    add(caps_.background[bg]);
  } else {
    if (bold && !oldBold) add(caps_.boldOn);
    if (blink && !oldBlink) add(caps_.blinkOn);
    if (caps_.foreground[fg] != caps_.foreground[oldFg]) add(caps_.foreground[fg]);
    if (bg != static_cast<std::size_t>(backgroundOf(old))) add(caps_.background[bg]);
  }
  if (out.size() == paramsStart) {
    out.resize(start);
  } else {
    out += 'm';
  }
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

}  // namespace console::terminal
