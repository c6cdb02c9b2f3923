/*
 * Replays terminal output onto a screen grid. Output is gathered in pending_ and split into
 * control sequences, control characters and printable characters; a piece cut short waits there
 * for the next feed. The position, colours and pending wrap are kept here and not in the grid,
 * whose own cursor moves with every write and is put right when a feed ends. Glyphs and colours
 * are turned back into code-page bytes and PC colour numbers by looking them up in reverse.
 */
#include "app/recording_screen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>
#include <vector>

#include "app/recording_terminal_caps.h"
#include "console/glyphs.h"
#include "console/utf8.h"

namespace app {
namespace {

using console::Screen;

// The code-page byte of each glyph the presenter writes, by its code point.
const std::unordered_map<char32_t, std::uint8_t>& glyphBytes() {
  static const auto table = [] {
    std::unordered_map<char32_t, std::uint8_t> bytes;
    // Counts down so that, where two bytes share a glyph, the lower one is written last and wins.
    for (int b = 255; b >= 0; --b) {
      auto glyph = console::utf8::decodeFirst(console::glyphs::utf8Of(static_cast<std::uint8_t>(b)));
      bytes[glyph.codePoint] = static_cast<std::uint8_t>(b);
    }
    // Set after the loop, so a space always reads back as the plain space byte, whichever other
    // bytes may look blank.
    bytes[U' '] = ' ';
    return bytes;
  }();
  return table;
}

// The byte of one whole UTF-8 character; "?" where the code page has none.
std::uint8_t byteOf(std::string_view utf8) {
  auto decoded = console::utf8::decodeFirst(utf8);
  // Control code points become "?" too, so none is looked up as a glyph.
  if (decoded.status != console::utf8::Status::Complete || decoded.codePoint < 0x20) return '?';
  const auto& bytes = glyphBytes();
  auto found = bytes.find(decoded.codePoint);
  return found != bytes.end() ? found->second : static_cast<std::uint8_t>('?');
}

// Splits on ";" and ":". An empty or unreadable part counts as 0, so "5;;7" gives 5, 0, 7. The
// result always holds at least one number, which lets callers read the first without a check:
// empty parameters give a single 0.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = parameters.find_first_of(";:", start);
    std::string_view part = parameters.substr(start, end == std::string_view::npos ? end : end - start);
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    out.push_back(value);
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// The PC colour a terminal colour stands for in the recording; -1 for none.
int pcColorOf(std::uint32_t color) {
  // Built once and kept, as building the capabilities for each colour change would be wasteful.
  static const auto kColors = recordingCaps().foregroundColor;
  for (int pc = 0; pc < 16; ++pc) {
    if (kColors[static_cast<std::size_t>(pc)] == color) return pc;
  }
  return -1;
}

// How many bytes an unfinished sequence may hold before feed gives up on it.
constexpr std::size_t kLongestSequence = 64;

}  // namespace

// Goes character by character by the decoded length, so each UTF-8 character, however many bytes
// it has, becomes one byte of the result.
console::Text codePageText(std::string_view utf8) {
  console::Text out;
  for (std::size_t at = 0; at < utf8.size();) {
    auto decoded = console::utf8::decodeFirst(utf8.substr(at));
    out += static_cast<char>(byteOf(utf8.substr(at, decoded.length)));
    at += decoded.length;
  }
  return out;
}

void RecordingScreen::feed(std::string_view output) {
  pending_ += output;
  std::size_t at = 0;
  while (at < pending_.size()) {
    const char c = pending_[at];
    if (c == '\x1b') {
      // A lone escape at the end may be the start of a sequence: it waits for the next piece.
      if (at + 1 >= pending_.size()) break;
      if (pending_[at + 1] != '[') {  // not a control sequence: the escape alone is dropped
        at += 2;
        continue;
      }
      std::size_t end = at + 2;
      // Looks for the final byte, which lies in 0x40 to 0x7E. In "ESC[12;5H" the search passes
      // over "12;5" and stops at "H", so sequence gets 'H' and "12;5".
      while (end < pending_.size() &&
             (static_cast<unsigned char>(pending_[end]) < 0x40 || static_cast<unsigned char>(pending_[end]) > 0x7E)) {
        ++end;
      }
      if (end >= pending_.size()) {
        // A sequence longer than any the recording terminal writes is not
        // one of them: dropped, rather than kept waiting for its end.
        if (pending_.size() - at > kLongestSequence) at = pending_.size();
        break;
      }
      sequence(pending_[end], std::string_view(pending_).substr(at + 2, end - at - 2));
      at = end + 1;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      control(c);
      ++at;
    } else {
      auto decoded = console::utf8::decodeFirst(std::string_view(pending_).substr(at));
      // The rest of this character comes with the next piece.
      if (decoded.status == console::utf8::Status::Truncated) break;
      printable(std::string_view(pending_).substr(at, decoded.length));
      at += decoded.length;
    }
  }
  // Drops only what was handled; an unfinished tail stays at the front for the next feed.
  pending_.erase(0, at);
  placeCursor();
}

// Writing in the last column leaves the cursor there and only notes a wrap; the next character
// carries it out. So a full bottom row can be drawn without moving on. The grid never scrolls: a
// wrap on the last row goes back to its first column.
void RecordingScreen::printable(std::string_view utf8) {
  if (wrapPending_) {
    wrapPending_ = false;
    col_ = 1;
    row_ = std::min(row_ + 1, Screen::kRows);
  }
  screen_.locate(static_cast<std::int16_t>(row_), static_cast<std::int16_t>(col_));
  // Blinking adds 16 to the colour: colour 12 becomes 28.
  screen_.setColor(static_cast<std::int16_t>(foreground_ + (blink_ ? 16 : 0)));
  screen_.putChar(byteOf(utf8));
  if (col_ == Screen::kCols) {
    wrapPending_ = true;
  } else {
    ++col_;
  }
}

void RecordingScreen::control(char c) {
  switch (c) {
    case '\r': col_ = 1; break;
    case '\n': row_ = std::min(row_ + 1, Screen::kRows); break;
    case '\b': col_ = std::max(col_ - 1, 1); break;
    // Returns before the wrap is cleared, so a bell between two characters does not change where
    // the second one lands.
    default: return;  // the bell, and what the recording never holds
  }
  wrapPending_ = false;
}

void RecordingScreen::sequence(char final, std::string_view parameters) {
  if (!parameters.empty() && parameters[0] == '?') {
    if (parameters == "?25" && final == 'h') screen_.setCursorVisible(true);
    if (parameters == "?25" && final == 'l') screen_.setCursorVisible(false);
    // The other private modes are passed over and must not be read as the plain sequences below.
    return;
  }
  if (parameters.find_first_not_of("0123456789;:") != std::string_view::npos) return;  // a cursor shape, say
  const std::vector<int> n = numbers(parameters);
  const int first = n[0];
  // A missing or zero count means one step: "ESC[C" and "ESC[0C" both move one column.
  const int count = std::max(first, 1);
  switch (final) {
    case 'H':
      // Positions count from 1; a missing or zero part means 1, and one past the edge is held at
      // the edge.
      row_ = std::clamp(first == 0 ? 1 : first, 1, Screen::kRows);
      col_ = std::clamp(n.size() > 1 && n[1] != 0 ? n[1] : 1, 1, Screen::kCols);
      break;
    case 'A': row_ = std::max(row_ - count, 1); break;
    case 'B': row_ = std::min(row_ + count, Screen::kRows); break;
    case 'C': col_ = std::min(col_ + count, Screen::kCols); break;
    case 'D': col_ = std::max(col_ - count, 1); break;
    case 'K': erase(row_, col_, Screen::kCols); break;
    // The cursor's own cell is the first erased: at column 10 a count of 3 clears columns 10 to
    // 12.
    case 'X': erase(row_, col_, std::min(col_ + count - 1, Screen::kCols)); break;
    case 'J':
      if (first == 2) {
        for (int row = 1; row <= Screen::kRows; ++row) erase(row, 1, Screen::kCols);
      } else if (first == 0) {
        erase(row_, col_, Screen::kCols);
        for (int row = row_ + 1; row <= Screen::kRows; ++row) erase(row, 1, Screen::kCols);
      }
      break;
    case 'm': selectGraphics(parameters); break;
    default: return;
  }
  wrapPending_ = false;
}

// Walks the numbers in order, as one sequence may set several things. Extended colours take the
// numbers after them, which must be stepped over together. An empty list arrives as a single 0 and
// so resets.
void RecordingScreen::selectGraphics(std::string_view parameters) {
  const std::vector<int> n = numbers(parameters);
  for (std::size_t i = 0; i < n.size(); ++i) {
    const int p = n[i];
    if (p == 0) {
      foreground_ = 7;
      blink_ = false;
    } else if (p == 5) {
      blink_ = true;
    } else if (p == 25) {
      blink_ = false;
    } else if (p == 38 && i + 4 < n.size() && n[i + 1] == 2) {
      int pc = pcColorOf(terminal::TerminalCaps::rgbColor(static_cast<std::uint8_t>(n[i + 2]),
                                                          static_cast<std::uint8_t>(n[i + 3]),
                                                          static_cast<std::uint8_t>(n[i + 4])));
      // A colour outside the sixteen leaves the current one in place.
      if (pc >= 0) foreground_ = pc;
      // With the loop's own step this passes all five numbers of "38;2;r;g;b".
      i += 4;
    } else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
      // Palette colours are not used, but their numbers must be skipped: the last 5 of "38;5;5"
      // would otherwise turn blinking on.
      i += 2;
    } else if (p == 48 && i + 4 < n.size() && n[i + 1] == 2) {
      i += 4;  // the background is always black in the game
    }
  }
}

// Erased cells are blanks: the game's background is always black.
void RecordingScreen::erase(int row, int firstCol, int lastCol) {
  // Needs no setting back, as printable sets the colour for each character. The grid's cursor is
  // moved here as well; row_ and col_ are not, and feed returns it to them.
  screen_.setColor(7);
  for (int col = firstCol; col <= lastCol; ++col) {
    screen_.locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
    screen_.putChar(' ');
  }
}

void RecordingScreen::placeCursor() {
  screen_.locate(static_cast<std::int16_t>(row_), static_cast<std::int16_t>(col_));
}

}  // namespace app
