// A little byte code of screen operations with edge values, run on the
// Screen and on a plain model of its rules side by side. After every
// operation the two must agree on the colour, the cursor and the scroll
// count, and the Screen's own invariants must hold; their cells must agree
// before every clear and at the end.
//
// Each operation (at most 64) is one byte, followed by its arguments. A
// 16-bit argument is one byte below 0x80, which picks an edge value from a
// table, or 0x80 or above followed by two bytes of a raw value. A text is a
// length byte and that many bytes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/format_number.h"
#include "console/screen.h"

namespace {

using console::Cell;
using console::Screen;
using console::Text;

void check(bool holds) {
  if (!holds) std::abort();
}

constexpr int kRows = Screen::kRows;
constexpr int kCols = Screen::kCols;

// The rules of the screen written out plainly, one row array per row.
struct Model {
  std::array<std::array<Cell, kCols>, kRows> rows{};
  std::uint8_t attr = 0x07;
  int row = 1;
  int col = 1;
  std::uint64_t scrolls = 0;

  void clear() {
    for (auto& r : rows) r.fill(Cell{' ', attr});
    row = 1;
    col = 1;
  }
  void setColor(int f) {
    if (f >= 0 && f <= 15) attr = static_cast<std::uint8_t>(f);
    if (f >= 16 && f <= 31) attr = static_cast<std::uint8_t>(0x80 | (f - 16));
  }
  void locate(int r, int c) {
    row = std::clamp(r, 1, kRows);
    col = std::clamp(c, 1, kCols);
  }
  void endLine() {
    col = 1;
    if (row == 24 || row == 25) {
      for (int r = 0; r + 1 < 24; ++r) rows[static_cast<std::size_t>(r)] = rows[static_cast<std::size_t>(r + 1)];
      rows[23].fill(Cell{' ', attr});
      ++scrolls;
      row = 24;
    } else {
      ++row;
    }
  }
  void putChar(std::uint8_t ch) {
    if (col == 81) endLine();
    rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] = Cell{ch, attr};
    ++col;
  }
  void print(std::string_view text, bool endsLine) {
    if (col > 1 && static_cast<int>(text.size()) > 81 - col) endLine();
    for (char ch : text) putChar(static_cast<std::uint8_t>(ch));
    if (endsLine) endLine();
  }
  void stepBack() {
    if (col > 1) {
      --col;
    } else if (row > 1) {
      --row;
      col = kCols;
    }
  }
};

// clang-format off
constexpr std::int16_t kEdges[] = {INT16_MIN, INT16_MIN + 1, -32767, -256, -81, -80, -26, -25, -1, 0, 1, 2,
                                   7, 15, 16, 17, 23, 24, 25, 26, 30, 31, 32, 33, 79, 80, 81, 82,
                                   127, 128, 255, 256, 1760, 2000, 2001, INT16_MAX - 1, INT16_MAX};
// clang-format on

constexpr int kMaxOperations = 64;

class Program {
 public:
  explicit Program(std::string_view code) : code_(code) {}
  bool done() const { return at_ >= code_.size(); }
  std::uint8_t byte() { return done() ? 0 : static_cast<std::uint8_t>(code_[at_++]); }
  std::int16_t value16() {
    const std::uint8_t pick = byte();
    if (pick < 0x80) return kEdges[pick % std::size(kEdges)];
    const auto low = byte();
    const auto high = byte();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
  }
  float value32() {
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= std::uint32_t{byte()} << (8 * k);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string_view text() {
    const std::size_t length = std::min<std::size_t>(byte(), code_.size() - std::min(at_, code_.size()));
    const std::string_view out = code_.substr(std::min(at_, code_.size()), length);
    at_ += length;
    return out;
  }

 private:
  std::string_view code_;
  std::size_t at_ = 0;
};

// After every operation: the cursor, the colour, the scrolls and row 25.
void checkState(const Screen& screen, const Model& model, const std::array<Cell, kCols>& row25Before,
                bool row25MayChange) {
  check(screen.cursorRow() >= 1 && screen.cursorRow() <= kRows);
  check(screen.cursorCol() >= 1 && screen.cursorCol() <= Screen::kPendingWrapCol);
  check(screen.visibleCursorCol() == std::min(screen.cursorCol(), kCols));
  check(console::backgroundOf(screen.attribute()) == 0);
  check(screen.cursorRow() == model.row && screen.cursorCol() == model.col);
  check(screen.attribute() == model.attr);
  check(console::backgroundOf(model.attr) == 0);  // so no cell ever gets a background
  check(screen.scrollCount() == model.scrolls);
  // Scrolling never reaches row 25: only writes on it and clear do.
  if (!row25MayChange) check(std::memcmp(&screen.at(kRows, 1), row25Before.data(), sizeof row25Before) == 0);
}

// Every cell, before a clear wipes the evidence and at the end: a wrong
// cell stays wrong until something overwrites it.
// (One memcmp: a loop of cell comparisons here would be traced by the
// fuzzer's instrumentation and slow every run down.)
void checkCells(const Screen& screen, const Model& model) {
  static_assert(sizeof(Cell) == 2 && sizeof(model.rows) == sizeof(screen.cells()));
  check(std::memcmp(screen.cells().data(), model.rows.data(), sizeof(model.rows)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Program program(std::string_view(reinterpret_cast<const char*>(data), size));
  Screen screen;
  Model model;
  // Longer programs find nothing new and only slow the search down.
  for (int ops = 0; ops < kMaxOperations && !program.done(); ++ops) {
    std::array<Cell, kCols> row25;
    std::memcpy(row25.data(), &screen.at(kRows, 1), sizeof row25);
    const bool startsOnRow25 = screen.cursorRow() == kRows;
    bool row25MayChange = startsOnRow25;

    const std::uint8_t op = program.byte();
    switch (op % 9) {
      case 0:
        checkCells(screen, model);
        screen.clear();
        model.clear();
        row25MayChange = true;
        break;
      case 1: {
        const auto color = program.value16();
        screen.setColor(color);
        model.setColor(color);
        break;
      }
      case 2: {
        const auto row = program.value16();
        const auto col = program.value16();
        screen.locate(row, col);
        model.locate(row, col);
        break;
      }
      case 3: {
        const auto text = program.text();
        const bool endsLine = (op & 0x80) != 0;
        screen.print(text, endsLine);
        model.print(text, endsLine);
        break;
      }
      case 4: {
        const float value = program.value32();
        const bool endsLine = (op & 0x80) != 0;
        screen.printNumber(value, endsLine);
        model.print(console::formatNumber(value) + ' ', endsLine);
        break;
      }
      case 5: {
        const auto count = program.value16();
        const auto text = program.text();
        const Text repeated = Screen::repeatChar(count, text);
        if (count <= 0 || text.empty()) {
          check(repeated.empty());
        } else {
          check(repeated.size() == static_cast<std::size_t>(count));
          check(std::all_of(repeated.begin(), repeated.end(), [&](char c) { return c == text.front(); }));
        }
        // Past two screens a print only scrolls the same character again.
        const std::string_view shown = std::string_view(repeated).substr(0, 2 * kRows * kCols);
        const bool endsLine = (op & 0x80) != 0;
        screen.print(shown, endsLine);
        model.print(shown, endsLine);
        break;
      }
      case 6: {
        const auto ch = program.byte();
        screen.putChar(ch);
        model.putChar(ch);
        break;
      }
      case 7:
        screen.endLine();
        model.endLine();
        break;
      case 8:
        screen.stepBack();
        model.stepBack();
        break;
    }
    checkState(screen, model, row25, row25MayChange);
  }
  checkCells(screen, model);
  return 0;
}
