/*
 * Writes a screen as text layers, parses that text back into cells, and compares the two cell by
 * cell. Writer and parser share the row label and the hex digits, but each spells out the layer
 * names and blink marks itself, so a change to the format has to be made in both. matchesGolden
 * either rewrites the file from the screen or parses it, and on a mismatch lists differing cells,
 * the cursor and the affected rows. Rows and columns count from 1; parsed cells sit row after row
 * in a flat vector.
 */
#include "tests/support/golden_screen.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "console/glyphs.h"
#include "console/utf8.h"

namespace console {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string decoded(std::uint8_t ch) { return std::string(glyphs::utf8Of(ch)); }

// Pads to two places, so row 7 gives " 7|" and row 12 gives "12|". The parser demands exactly this
// prefix, padding included.
std::string rowLabel(int row) {
  std::string label = std::to_string(row);
  return std::string(label.size() < 2 ? 1 : 0, ' ') + label + "|";
}

// A template because the callbacks return either a string, as for decoded text, or a single char.
template <typename CellText>
void appendLayer(std::ostringstream& out, const char* name, const Screen& screen, CellText cellText) {
  out << name << "\n";
  for (int r = 1; r <= Screen::kRows; ++r) {
    out << rowLabel(r);
    for (int c = 1; c <= Screen::kCols; ++c) out << cellText(screen.at(r, c));
    out << "|\n";
  }
}

bool anyCell(const Screen& screen, bool (*test)(const Cell&)) {
  for (const Cell& cell : screen.cells()) {
    if (test(cell)) return true;
  }
  return false;
}

// A parsed golden file.
struct Golden {
  std::vector<Cell> cells = std::vector<Cell>(Screen::kRows * Screen::kCols);
  int cursorRow = 0;
  int cursorCol = 0;
};

// The 80 cells of one layer row, "NN|...|", as code points.
bool parseRow(const std::string& line, int row, std::vector<char32_t>& out, std::string& error) {
  std::string label = rowLabel(row);
  if (line.compare(0, label.size(), label) != 0) {
    error = "row " + std::to_string(row) + " label missing in: " + line;
    return false;
  }
  out.clear();
  std::size_t i = label.size();
  // Stops after 80 cells, and what is left must be the closing bar alone. With 79 cells the bar
  // itself is taken as the 80th and nothing remains, so the row is refused; a carriage return
  // after the bar fails too.
  while (i < line.size() && out.size() < static_cast<std::size_t>(Screen::kCols)) {
    const utf8::Decoded d = utf8::decodeFirst(std::string_view(line).substr(i));
    if (d.status != utf8::Status::Complete) {
      error = "bad UTF-8 in row " + std::to_string(row);
      return false;
    }
    out.push_back(d.codePoint);
    i += d.length;
  }
  if (out.size() != static_cast<std::size_t>(Screen::kCols) || line.substr(i) != "|") {
    error = "row " + std::to_string(row) + " is not 80 cells between bars: " + line;
    return false;
  }
  return true;
}

bool parseGolden(std::istream& in, Golden& golden, std::string& error) {
  std::string line;
  std::vector<char32_t> row;
  auto cellAt = [&](int r, int c) -> Cell& {
    return golden.cells[static_cast<std::size_t>((r - 1) * Screen::kCols + (c - 1))];
  };
  // Each layer sets only its own bits, and the blink and background layers may be absent, so the
  // attributes have to start from zero.
  for (Cell& cell : golden.cells) cell.attr = 0;
  bool sawText = false;
  bool sawForeground = false;
  while (std::getline(in, line)) {
    // Comments and blank lines are skipped only between layers; inside one, the next 25 lines are
    // taken as rows.
    if (line.empty() || line[0] == '#') continue;
    if (line == "text" || line == "foreground" || line == "blink" || line == "background") {
      const std::string layer = line;
      for (int r = 1; r <= Screen::kRows; ++r) {
        if (!std::getline(in, line) || !parseRow(line, r, row, error)) {
          // parseRow fills in the error when it refuses a row, so an empty error here means the
          // file ran out of lines.
          if (error.empty()) error = "layer " + layer + " ends early";
          return false;
        }
        for (int c = 1; c <= Screen::kCols; ++c) {
          char32_t cp = row[static_cast<std::size_t>(c - 1)];
          Cell& cell = cellAt(r, c);
          if (layer == "text") {
            int byte = cp == U' ' ? ' ' : cp866::fromUnicode(cp);
            if (byte < 0) {
              error = "row " + std::to_string(r) + " holds a character outside the code page";
              return false;
            }
            cell.ch = static_cast<std::uint8_t>(byte);
          } else {
            // strchr narrows its argument to a char and also matches the terminating zero. Without
            // the range test U+0130 would pass as "0", and without the zero test U+0000 would
            // yield 16.
            const char* digit = cp < 0x80 ? std::strchr(kHexDigits, static_cast<int>(cp)) : nullptr;
            int value = (digit != nullptr && cp != 0) ? static_cast<int>(digit - kHexDigits) : -1;
            // Foreground takes bits 0 to 3, background bits 4 to 6 and blink bit 7. Each step
            // keeps the bits of the other layers, so these may come in any order: "a", "1" and "*"
            // for one cell give 0x9a.
            if (layer == "foreground" && value >= 0) {
              cell.attr = static_cast<std::uint8_t>((cell.attr & 0xF0) | value);
            } else if (layer == "background" && value >= 0 && value < 8) {
              cell.attr = static_cast<std::uint8_t>((cell.attr & 0x8F) | (value << 4));
            } else if (layer == "blink" && (cp == U'*' || cp == U'.')) {
              if (cp == U'*') cell.attr = static_cast<std::uint8_t>(cell.attr | 0x80);
            } else {
              error = "bad mark in layer " + layer + ", row " + std::to_string(r);
              return false;
            }
          }
        }
      }
      sawText = sawText || layer == "text";
      sawForeground = sawForeground || layer == "foreground";
    } else if (line.rfind("cursor ", 0) == 0) {
      std::istringstream words(line.substr(7));
      words >> golden.cursorRow >> golden.cursorCol;
    } else {
      error = "unexpected line: " + line;
      return false;
    }
  }
  if (!sawText || !sawForeground) {
    error = "the file needs a text and a foreground layer";
    return false;
  }
  return true;
}

std::string describe(const Cell& cell) {
  std::ostringstream out;
  out << "'" << decoded(cell.ch) << "' fg " << foregroundOf(cell.attr);
  if (backgroundOf(cell.attr) != 0) out << " bg " << backgroundOf(cell.attr);
  if (blinks(cell.attr)) out << " blink";
  return out.str();
}

}  // namespace

std::string wholeRowUtf8(const Screen& screen, int row) {
  std::string out;
  for (int c = 1; c <= Screen::kCols; ++c) out += decoded(screen.at(row, c).ch);
  return out;
}

std::string visibleText(const Screen& screen, int firstRow, int lastRow) {
  std::string out;
  for (int r = firstRow; r <= lastRow; ++r) {
    std::string line;
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      // Equal colours hide the character whatever the colour, not just black; a blinking cell
      // counts as visible.
      bool hidden = foregroundOf(cell.attr) == backgroundOf(cell.attr) && !blinks(cell.attr);
      line += hidden ? std::string(" ") : decoded(cell.ch);
    }
    // For a row of blanks the search returns npos, and adding 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

std::string renderGolden(const Screen& screen) {
  std::ostringstream out;
  out << "# 25 rows of 80 cells between bars; the foreground layer has one hex\n"
         "# digit per cell. Written with UPDATE_GOLDEN=1; review before committing.\n";
  appendLayer(out, "text", screen, [](const Cell& cell) { return decoded(cell.ch); });
  appendLayer(out, "foreground", screen, [](const Cell& cell) { return kHexDigits[foregroundOf(cell.attr)]; });
  // An omitted layer reads back as no blink, and likewise below as background 0.
  if (anyCell(screen, [](const Cell& cell) { return blinks(cell.attr); })) {
    appendLayer(out, "blink", screen, [](const Cell& cell) { return blinks(cell.attr) ? '*' : '.'; });
  }
  if (anyCell(screen, [](const Cell& cell) { return backgroundOf(cell.attr) != 0; })) {
    appendLayer(out, "background", screen, [](const Cell& cell) { return kHexDigits[backgroundOf(cell.attr)]; });
  }
  out << "cursor " << screen.cursorRow() << " " << screen.cursorCol() << "\n";
  return out.str();
}

::testing::AssertionResult matchesGolden(const Screen& screen, const std::filesystem::path& file) {
  const char* update = std::getenv("UPDATE_GOLDEN");
  // Handled before the file is opened for reading, so a new golden file and its folder can be
  // created this way.
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << renderGolden(screen);
    return ::testing::AssertionSuccess() << "rewrote " << file;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure() << "no golden file " << file << " (run with UPDATE_GOLDEN=1 to write it)\n"
                                         << renderGolden(screen);
  }
  Golden golden;
  std::string error;
  if (!parseGolden(in, golden, error)) return ::testing::AssertionFailure() << file << ": " << error;

  std::ostringstream diff;
  int mismatches = 0;
  // One extra element lets rows 1 to 25 index directly.
  std::vector<bool> rowDiffers(Screen::kRows + 1, false);
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& want = golden.cells[static_cast<std::size_t>((r - 1) * Screen::kCols + (c - 1))];
      const Cell& got = screen.at(r, c);
      if (want == got) continue;
      rowDiffers[static_cast<std::size_t>(r)] = true;
      // Counts on past the limit: 25 differing cells give 20 lines of detail but a heading that
      // says 25, and the row list stays complete.
      if (++mismatches <= 20) {
        diff << "  row " << r << ", column " << c << ": want " << describe(want) << ", got " << describe(got) << "\n";
      }
    }
  }
  bool cursorDiffers = golden.cursorRow != screen.cursorRow() || golden.cursorCol != screen.cursorCol();
  if (mismatches == 0 && !cursorDiffers) return ::testing::AssertionSuccess();

  auto failure = ::testing::AssertionFailure();
  failure << file.filename() << ": " << mismatches << " cells differ\n" << diff.str();
  if (cursorDiffers) {
    failure << "  cursor: want " << golden.cursorRow << ", " << golden.cursorCol << ", got " << screen.cursorRow()
            << ", " << screen.cursorCol() << "\n";
  }
  failure << "rows that differ, as drawn now:\n";
  for (int r = 1; r <= Screen::kRows; ++r) {
    if (rowDiffers[static_cast<std::size_t>(r)]) failure << rowLabel(r) << wholeRowUtf8(screen, r) << "|\n";
  }
  return failure;
}

}  // namespace console
