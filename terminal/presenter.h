#pragma once
// Turns the screen grid into terminal bytes. It remembers what the terminal
// shows and writes only the cells that differ: the runs of changed cells,
// each reached by the shortest cursor move, in an order that saves colour
// changes, a colour change only where the colour differs, and the cursor
// placed, shown or hidden and shaped at the end. It appends to a string and
// never writes anywhere itself, so any entry can be tested without a tty.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "terminal/terminal_caps.h"
#include "terminal/viewport.h"

namespace terminal {

using console::Cell;
using console::Screen;

struct PresenterStats {
  std::uint64_t frames = 0;
  std::uint64_t cellsWritten = 0;  // changed cells sent
  std::uint64_t cellsSkipped = 0;  // unchanged cells not sent
  std::uint64_t cellsBridged = 0;  // unchanged cells sent because that was shorter than a cursor move
  std::uint64_t cellsErased = 0;   // changed cells blanked by an erase instead of written
  std::uint64_t bytes = 0;
};

class Presenter {
 public:
  explicit Presenter(TerminalCaps caps);

  // Appends what brings the terminal from the last frame to `screen`.
  void present(const Screen& screen, std::string& out);
  // Which part of the grid the terminal shows, and where (see View). A
  // change makes the next frame whole.
  void setView(const View& view);
  // The whole width of `rows` rows from `firstRow` on.
  void setView(int firstRow, int rows, bool bottomIsWindowEnd = true);
  const View& view() const { return view_; }

  // The terminal's cells, colours and cursor are no longer known (it was
  // cleared, resized or handed to another program): the next frame is
  // written whole.
  void forget();

  const TerminalCaps& caps() const { return caps_; }
  const PresenterStats& stats() const { return stats_; }

 private:
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
  static constexpr int kCells = Screen::kRows * Screen::kCols;

  // Changed cells side by side on one row: first..last inclusive.
  struct Run {
    int row;
    int first;
    int last;
  };
  // How the cursor gets to a cell: already there, by rewriting the cells in
  // between, or by a sequence.
  struct Move {
    enum class Kind { Stay, Bridge, Sequence } kind = Kind::Stay;
    std::string_view sequence;
    std::size_t bytes = 0;
  };

  static std::uint32_t packed(const Cell& cell) { return cell.ch | (static_cast<std::uint32_t>(cell.attr) << 8); }
  static std::size_t indexOf(int row, int col) { return static_cast<std::size_t>((row - 1) * Screen::kCols + col - 1); }

  // The grid's cell on the terminal's (row, col), both from 1 within the view.
  const Cell& cellAt(const Screen& screen, int row, int col) const {
    return screen.at(gridRow_[static_cast<std::size_t>(row)], col + colOffset_[static_cast<std::size_t>(row)]);
  }
  // Writing the view's last cell would scroll the window: the terminal
  // scrolls so at its corner, and the view may end there.
  bool cornerScrolls() const {
    return caps_.bottomRightScrolls && (view_.bottomIsWindowEnd || rows_ == Screen::kRows) &&
           (view_.rightIsWindowEnd || cols_ == Screen::kCols);
  }
  void collectRuns(const Screen& screen);
  std::size_t nextRun() const;
  bool isBlank(const Cell& cell) const;
  std::string_view glyphOf(const Cell& cell) const;
  bool showsAlike(const Cell& cell) const;
  std::string alongRow(int from, int to) const;
  Move planMove(int row, int col) const;
  void moveTo(int row, int col, std::string& out);
  void writeCell(const Cell& cell, std::string& out);
  void writeRun(const Run& run, const Screen& screen, std::string& out);
  int erase(const Run& run, int col, const Screen& screen, std::string& out);
  bool blankOn(const Screen& screen, int row, int col, int bg) const;
  bool rowBlankOn(const Screen& screen, int row, int bg) const;
  int changedFrom(const Screen& screen, int row, int first, int lastRow) const;
  void writeBottomRight(const Screen& screen, std::string& out);
  void appendAttribute(std::uint8_t attr, std::string& out) const;
  void placeCursor(const Screen& screen, std::string& out);

  TerminalCaps caps_;
  // Attributes whose foreground looks exactly like their background.
  std::array<bool, 256> unseen_{};
  std::array<std::uint32_t, kCells> shown_{};
  // Everything below counts in the terminal's rows and columns of the view:
  // rows 1 to rows_, columns 1 to cols_.
  View view_;
  // Per terminal row, the grid row's mark when the row was last compared (0:
  // never): only rows whose mark is new are compared.
  std::array<std::uint64_t, Screen::kRows + 1> comparedMarks_{};
  int rows_ = Screen::kRows;
  int cols_ = Screen::kCols;
  std::array<int, Screen::kRows + 1> gridRow_{};    // per terminal row: the grid row it shows
  std::array<int, Screen::kRows + 1> colOffset_{};  // and how far its columns are from the grid's
  int attr_ = -1;                                   // the terminal's current attribute; -1 when unknown
  int row_ = 0;                                     // the terminal's cursor; 0 when unknown
  int col_ = 0;
  int cursorVisible_ = -1;
  int cursorShape_ = -1;
  // Per row of the frame being presented: the background it is blank on,
  // kRowNotBlank, or kRowNotKnown before rowBlankOn has looked.
  static constexpr int kRowNotKnown = -1;
  static constexpr int kRowNotBlank = -2;
  mutable std::array<int, Screen::kRows + 1> rowBlankBackground_{};
  std::vector<Run> runs_;
  std::vector<bool> done_;
  const Screen* frame_ = nullptr;  // the screen being presented
  mutable std::string scratch_;    // a composed relative move, while it is weighed
  PresenterStats stats_;
};

}  // namespace terminal
