#include "terminal/presenter.h"

#include <algorithm>
#include <utility>

#include "console/glyphs.h"

namespace terminal {

using console::backgroundOf;
using console::blinks;
using console::Cell;
using console::foregroundOf;
using console::Screen;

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
  // Text drawn in its own background colour is sent as blanks. The game
  // blanks areas this way (the message row with "*", the status row with
  // "q", the duel's rows with "w", all in colour 0 on black), and those
  // letters must not show where the terminal makes such text visible: on a
  // terminal without colours, where every colour looks alike, or one that
  // raises the contrast of text on a like background.
  for (int attr = 0; attr < 256; ++attr) {
    auto fg = static_cast<std::size_t>(foregroundOf(static_cast<std::uint8_t>(attr)));
    auto bg = static_cast<std::size_t>(backgroundOf(static_cast<std::uint8_t>(attr)));
    bool sameColor = caps_.colorMode == ColorMode::Mono
                         ? fg == bg
                         : caps_.foregroundColor[fg] == caps_.backgroundColor[bg] && !caps_.foregroundBold[fg];
    unseen_[static_cast<std::size_t>(attr)] = sameColor;
  }
  runs_.reserve(kCells / 2);
  setView(View{});
  forget();
}

void Presenter::setView(const View& view) {
  const bool moved = view.main != view_.main || view.line != view_.line || view.cols != view_.cols;
  view_ = view;
  if (!moved && gridRow_[1] != 0) return;
  rows_ = view.rows();
  cols_ = view.cols;
  gridRow_.fill(0);
  colOffset_.fill(0);
  for (int row = 1; row <= rows_; ++row) {
    const bool onLine = row > view.main.rows;
    const ViewBand& band = onLine ? view.line : view.main;
    gridRow_[static_cast<std::size_t>(row)] = band.gridRow + (onLine ? 0 : row - 1);
    colOffset_[static_cast<std::size_t>(row)] = band.gridCol - 1;
  }
  forget();  // every terminal cell now stands for another cell of the grid
}

void Presenter::setView(int firstRow, int rows, bool bottomIsWindowEnd) {
  View view;
  view.main = {firstRow, 1, rows};
  view.bottomIsWindowEnd = bottomIsWindowEnd;
  setView(view);
}

void Presenter::forget() {
  shown_.fill(kUnknown);
  comparedMarks_.fill(0);
  attr_ = -1;
  row_ = 0;
  col_ = 0;
  cursorVisible_ = -1;
  cursorShape_ = -1;
}

void Presenter::present(const Screen& screen, std::string& out) {
  std::size_t start = out.size();
  frame_ = &screen;
  rowBlankBackground_.fill(kRowNotKnown);
  collectRuns(screen);
  done_.assign(runs_.size(), false);
  // An erase may cover runs still to come: they are done with it.
  for (std::size_t next = nextRun(); next < runs_.size(); next = nextRun()) {
    done_[next] = true;
    writeRun(runs_[next], screen, out);
  }
  if (cornerScrolls()) writeBottomRight(screen, out);
  placeCursor(screen, out);
  frame_ = nullptr;
  ++stats_.frames;
  stats_.bytes += out.size() - start;
}

void Presenter::collectRuns(const Screen& screen) {
  runs_.clear();
  for (int row = 1; row <= rows_; ++row) {
    // The bottom-right cell of a terminal where writing it scrolls is
    // written on its own, after the runs, and compared there every time.
    const int lastCol = row == rows_ && cornerScrolls() ? cols_ - 1 : cols_;
    // Only rows of the grid that changed since this terminal row last showed
    // them are compared; a moved view has forgotten every row.
    std::uint64_t& compared = comparedMarks_[static_cast<std::size_t>(row)];
    const std::uint64_t mark = screen.rowMark(gridRow_[static_cast<std::size_t>(row)]);
    if (compared == mark) {
      stats_.cellsSkipped += static_cast<std::uint64_t>(lastCol);
      continue;
    }
    compared = mark;
    for (int col = 1; col <= lastCol; ++col) {
      if (shown_[indexOf(row, col)] == packed(cellAt(screen, row, col))) {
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
    const Cell& first = cellAt(*frame_, run.row, run.first);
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
bool Presenter::isBlank(const Cell& cell) const { return console::glyphs::isBlank(cell.ch) || unseen_[cell.attr]; }

std::string_view Presenter::glyphOf(const Cell& cell) const {
  return isBlank(cell) ? std::string_view{" "} : console::glyphs::utf8Of(cell.ch);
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

void Presenter::writeCell(const Cell& cell, std::string& out) {
  if (!showsAlike(cell)) {
    appendAttribute(cell.attr, out);
    attr_ = cell.attr;
  }
  out += glyphOf(cell);
}

void Presenter::writeRun(const Run& run, const Screen& screen, std::string& out) {
  moveTo(run.row, run.first, out);
  for (int col = run.first; col <= run.last;) {
    if (int after = erase(run, col, screen, out); after > 0) {
      col = after;
      continue;
    }
    const Cell& cell = cellAt(screen, run.row, col);
    writeCell(cell, out);
    shown_[indexOf(run.row, col)] = packed(cell);
    ++stats_.cellsWritten;
    if (col == cols_) {
      // After the last column terminals differ in where the cursor stands.
      row_ = 0;
      col_ = 0;
    } else {
      col_ = col + 1;
    }
    ++col;
  }
}

// Whether the grid's cell shows nothing but the background `bg`.
bool Presenter::blankOn(const Screen& screen, int row, int col, int bg) const {
  const Cell& cell = cellAt(screen, row, col);
  return isBlank(cell) && backgroundOf(cell.attr) == bg;
}

// Changed cells from (row, first) to (lastRow, 80) that erasing would cover.
int Presenter::changedFrom(const Screen& screen, int row, int first, int lastRow) const {
  int changed = 0;
  for (int r = row; r <= lastRow; ++r) {
    for (int c = r == row ? first : 1; c <= cols_; ++c) {
      if (shown_[indexOf(r, c)] != packed(cellAt(screen, r, c))) ++changed;
    }
  }
  return changed;
}

// Blanks erased instead of written, where the terminal erases with the
// current background and the erase is shorter than the blanks: to the end
// of the screen (ED), of the row (EL), or a stretch of the run (ECH). The
// cursor stands on (run.row, col). Returns the column of the run where
// writing goes on (past its end when the erase finished it), or 0 when
// nothing was erased.
int Presenter::erase(const Run& run, int col, const Screen& screen, std::string& out) {
  const int row = run.row;
  const Cell& cell = cellAt(screen, row, col);
  if (!isBlank(cell)) return 0;
  // A frame after forget() goes out whole, cell by cell: erasing replaces
  // blanks only over cells whose look the presenter knows.
  if (shown_[indexOf(row, col)] == kUnknown) return 0;
  const int bg = backgroundOf(cell.attr);
  // Only from the start of a stretch of blanks: a shorter part of it erases
  // no better.
  if (col > run.first && blankOn(screen, row, col - 1, bg)) return 0;
  int end = col;
  while (end < cols_ && blankOn(screen, row, end + 1, bg)) ++end;

  std::string_view sequence;
  int lastRow = row;
  int lastCol = end;
  // Erasing to the end of a row or of the screen reaches the window's edge:
  // only where that is the edge of the view, so that the cells outside it
  // keep the terminal's own background.
  if (end == cols_ && view_.rightIsWindowEnd) {
    int blankRows = row;
    while (blankRows < rows_ && rowBlankOn(screen, blankRows + 1, bg)) ++blankRows;
    if (view_.bottomIsWindowEnd && blankRows == rows_ && row < rows_ && !caps_.eraseBelow.empty() &&
        changedFrom(screen, row, col, rows_) > static_cast<int>(caps_.eraseBelow.size())) {
      sequence = caps_.eraseBelow;
      lastRow = rows_;
    } else if (!caps_.eraseToLineEnd.empty() &&
               changedFrom(screen, row, col, row) > static_cast<int>(caps_.eraseToLineEnd.size())) {
      sequence = caps_.eraseToLineEnd;
    }
  }
  std::string_view moveOn;  // past the erased cells, to the rest of the run
  if (sequence.empty()) {
    lastCol = std::min(end, run.last);
    int count = lastCol - col + 1;
    if (caps_.eraseChars.empty()) return 0;
    sequence = caps_.eraseChars[static_cast<std::size_t>(count)];
    if (lastCol < run.last) {
      scratch_ = alongRow(col, lastCol + 1);
      const std::string& address = caps_.cursorTo(row, lastCol + 1);
      moveOn = scratch_.empty() || address.size() < scratch_.size() ? std::string_view{address} : scratch_;
    }
    if (sequence.empty() || static_cast<int>(sequence.size() + moveOn.size()) >= count) return 0;
  }

  if (!showsAlike(cell)) {
    appendAttribute(cell.attr, out);
    attr_ = cell.attr;
  }
  out += sequence;
  for (int r = row; r <= lastRow; ++r) {
    for (int c = r == row ? col : 1; c <= (r == lastRow ? lastCol : cols_); ++c) {
      if (shown_[indexOf(r, c)] != packed(cellAt(screen, r, c))) ++stats_.cellsErased;
      shown_[indexOf(r, c)] = packed(cellAt(screen, r, c));
    }
  }
  if (lastCol == cols_) {
    // The runs still to come inside the erased cells are done.
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      const Run& other = runs_[i];
      if (other.row > row && other.row <= lastRow) done_[i] = true;
      if (other.row == row && other.first >= col) done_[i] = true;
    }
    return cols_ + 1;
  }
  // The erase leaves the cursor where it was; the rest of the run is reached
  // by the move.
  out += moveOn;
  if (!moveOn.empty()) col_ = lastCol + 1;
  return lastCol + 1;
}

bool Presenter::rowBlankOn(const Screen& screen, int row, int bg) const {
  // Asked again for every erase that reaches the end of a row above: the
  // answer is kept for the frame.
  int& known = rowBlankBackground_[static_cast<std::size_t>(row)];
  if (known == kRowNotKnown) {
    const int first = backgroundOf(cellAt(screen, row, 1).attr);
    known = first;
    for (int col = 1; col <= cols_; ++col) {
      if (!blankOn(screen, row, col, first)) {
        known = kRowNotBlank;
        break;
      }
    }
  }
  return known == bg;
}

// The bottom-right cell of a terminal where writing it scrolls the screen:
// written with the margins off, or written in the cell to its left and
// pushed into place by the left cell's character inserted before it.
void Presenter::writeBottomRight(const Screen& screen, std::string& out) {
  const int kRow = rows_;
  const int kLast = cols_;
  const Cell& last = cellAt(screen, kRow, kLast);
  const Cell& before = cellAt(screen, kRow, kLast - 1);
  if (shown_[indexOf(kRow, kLast)] == packed(last)) {
    ++stats_.cellsSkipped;
    return;
  }
  bool insertMode = caps_.insertCharacter.empty() && !caps_.insertModeOn.empty();
  if (!caps_.marginsOff.empty()) {
    moveTo(kRow, kLast, out);
    out += caps_.marginsOff;
    writeCell(last, out);
    out += caps_.marginsOn;
  } else if (!caps_.insertCharacter.empty() || insertMode) {
    moveTo(kRow, kLast - 1, out);
    writeCell(last, out);
    row_ = kRow;
    col_ = kLast;
    moveTo(kRow, kLast - 1, out);
    out += insertMode ? caps_.insertModeOn : caps_.insertCharacter;
    writeCell(before, out);
    if (insertMode) out += caps_.insertModeOff;
    shown_[indexOf(kRow, kLast - 1)] = packed(before);
  } else {
    ++stats_.cellsSkipped;  // no way to write it without scrolling
    return;
  }
  shown_[indexOf(kRow, kLast)] = packed(last);
  ++stats_.cellsWritten;
  // Where the cursor stands after writing the last column differs.
  row_ = 0;
  col_ = 0;
}

// The sequence that takes the terminal from its current attribute to `attr`.
void Presenter::appendAttribute(std::uint8_t attr, std::string& out) const {
  auto fg = static_cast<std::size_t>(foregroundOf(attr));
  auto bg = static_cast<std::size_t>(backgroundOf(attr));
  bool bold = caps_.foregroundBold[fg];
  bool blink = blinks(attr);

  if (const auto* whole = std::get_if<WholeSequences>(&caps_.attributeCodes)) {
    out += caps_.resetAttributes;
    if (bold) out += whole->bold;
    if (blink) out += whole->blink;
    out += whole->foreground[fg];
    out += whole->background[bg];
    return;
  }
  const auto& sgr = std::get<SgrParameters>(caps_.attributeCodes);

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
    if (bold) add(sgr.bold);
    if (blink) add(sgr.blink);
    add(sgr.foreground[fg]);
    add(sgr.background[bg]);
  } else {
    if (bold && !oldBold) add(sgr.bold);
    if (blink && !oldBlink) add(sgr.blink);
    if (sgr.foreground[fg] != sgr.foreground[oldFg]) add(sgr.foreground[fg]);
    if (bg != static_cast<std::size_t>(backgroundOf(old))) add(sgr.background[bg]);
  }
  if (out.size() == paramsStart) {
    out.resize(start);
  } else {
    out += 'm';
  }
}

void Presenter::placeCursor(const Screen& screen, std::string& out) {
  // On the line's row where the view has one, so the last row that shows it.
  int row = 0;
  int col = 0;
  for (int r = rows_; r >= 1 && row == 0; --r) {
    int c = screen.visibleCursorCol() - colOffset_[static_cast<std::size_t>(r)];
    if (gridRow_[static_cast<std::size_t>(r)] == screen.cursorRow() && c >= 1 && c <= cols_) {
      row = r;
      col = c;
    }
  }
  if (!screen.cursorVisible() || row == 0) {
    if (cursorVisible_ != 0) out += caps_.hideCursor;
    cursorVisible_ = 0;
    return;
  }
  moveTo(row, col, out);
  if (cursorVisible_ != 1) {
    out += caps_.showCursor;
    cursorVisible_ = 1;
    cursorShape_ = -1;  // showing it may have reset the shape
  }
  int shape = static_cast<int>(screen.cursorShape());
  if (cursorShape_ != shape) out += caps_.cursorShape[static_cast<std::size_t>(shape)];
  cursorShape_ = shape;
}

}  // namespace terminal
