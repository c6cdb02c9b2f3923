/*
 * Feeds bytes to libvterm and compares the screen it arrives at with the console grid, cell by
 * cell. While feed runs, libvterm calls back into Callbacks, which marks touched cells dirty,
 * counts scrolls, tracks the cursor's look and notes a write to the bottom-right cell. differences
 * reads that record together with the emulator's own cells, reports mismatches as text, and then
 * takes the grid as the base of the next check. disturb feeds random bytes through the same path
 * but drops the scrolls and corner writes they cause, so that these are not held against the bytes
 * fed later.
 */
#include "tests/emulator/emulated_terminal.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "console/glyphs.h"
#include "console/utf8.h"

namespace terminal::emulator {

using console::backgroundOf;
using console::blinks;
using console::Cell;
using console::CursorShape;
using console::foregroundOf;
using console::Screen;

namespace {

constexpr int kRows = Screen::kRows;
constexpr int kCols = Screen::kCols;
constexpr int kMaxReported = 6;

// A colour as the caps number them: a table index, the RGB with bit 24 set,
// or kNoColor for the terminal's default.
std::uint32_t colorCode(const VTermColor& color, bool foreground) {
  // Tested before index and RGB: libvterm marks a default colour with a flag beside its index or
  // RGB value, so it would pass for an ordinary colour further down.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) {
    return TerminalCaps::kNoColor;
  }
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  // Bit 24 keeps RGB apart from table indexes: red 1, green 2, blue 3 gives 0x1010203, and RGB
  // 0,0,5 gives 0x1000005 where index 5 is plain 5.
  return 0x1000000u | (static_cast<std::uint32_t>(color.rgb.red) << 16) |
         (static_cast<std::uint32_t>(color.rgb.green) << 8) | color.rgb.blue;
}

// Encodes one code point by its size, six bits to each continuation byte: U+2588 takes the
// three-byte branch and becomes E2 96 88.
std::string utf8(std::uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// The code point each code-page byte shows as.
std::uint32_t codePointOf(std::uint8_t ch) {
  // Built on the first call and then only indexed, since differences asks for it once per compared
  // cell that is not blank.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> out{};
    for (std::size_t b = 0; b < out.size(); ++b) {
      out[b] = console::utf8::decodeFirst(console::glyphs::utf8Of(static_cast<std::uint8_t>(b))).codePoint;
    }
    return out;
  }();
  return table[ch];
}

// Writes a colorCode value for a report: 0x1010203 becomes "#010203" (the mask drops bit 24),
// index 200 becomes "200".
std::string hex(std::uint32_t code) {
  if (code == TerminalCaps::kNoColor) return "default";
  char text[16];
  std::snprintf(text, sizeof text, code >= 0x1000000u ? "#%06x" : "%u", code & 0xFFFFFFu);
  return text;
}

std::string at(int row, int col) { return std::to_string(row) + "," + std::to_string(col) + ": "; }

}  // namespace

// Must stay outside the unnamed namespaces: the header's friend declaration names this struct in
// terminal::emulator, and a type of that name elsewhere could not reach the private fields. The
// `user` pointer is the terminal the constructor registered.
struct Callbacks {
  static EmulatedTerminal& self(void* user) { return *static_cast<EmulatedTerminal*>(user); }

  // libvterm's rectangles are 0-based with exclusive ends. Clamping them to the grid keeps the
  // index inside dirty_, which differences addresses in the same row-by-row order.
  static void markDirty(EmulatedTerminal& t, VTermRect rect) {
    for (int row = std::max(rect.start_row, 0); row < std::min(rect.end_row, kRows); ++row) {
      for (int col = std::max(rect.start_col, 0); col < std::min(rect.end_col, kCols); ++col) {
        t.dirty_[static_cast<std::size_t>(row * kCols + col)] = true;
      }
    }
  }
  static int damage(VTermRect rect, void* user) {
    // A cell is damaged by a character written into it or by an erasure;
    // moves of cells (inserts, scrolls) are reported by moverect.
    if (rect.start_row <= kRows - 1 && rect.end_row > kRows - 1 && rect.start_col <= kCols - 1 &&
        rect.end_col > kCols - 1) {
      self(user).bottomRightWritten_ = true;
    }
    markDirty(self(user), rect);
    return 1;
  }
  // Returning 1 tells libvterm that the move is dealt with. On 0 it would report the destination
  // as damage, and a move reaching the last cell would then count as a write there.
  static int moverect(VTermRect dest, VTermRect, void* user) {
    markDirty(self(user), dest);
    return 1;
  }
  // Returning 1 accepts the change, also for properties not recorded here; libvterm does not apply
  // one that is refused.
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    EmulatedTerminal& t = self(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) t.cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORBLINK) t.cursorBlink_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) t.cursorShape_ = value->number;
    return 1;
  }
  // Called once for each line pushed off the top, so a scroll by two lines counts 2.
  static int pushline(int, const VTermScreenCell*, void* user) {
    ++self(user).scrolls_;
    return 1;
  }
  static void output(const char*, size_t, void*) {}  // answers to queries go nowhere
};

namespace {

// Named, not positional: libvterm's releases add callbacks to the struct.
VTermScreenCallbacks screenCallbacks() {
  // Zeroed first, so callbacks not set below are null and libvterm passes over them.
  VTermScreenCallbacks callbacks{};
  callbacks.damage = Callbacks::damage;
  callbacks.moverect = Callbacks::moverect;
  callbacks.settermprop = Callbacks::settermprop;
  callbacks.sb_pushline = Callbacks::pushline;
  return callbacks;
}

// Static because libvterm keeps the pointer, not a copy: the struct must outlive every terminal.
const VTermScreenCallbacks kScreenCallbacks = screenCallbacks();

}  // namespace

// The callbacks go in before the reset, so the properties the reset sets are recorded. The reset
// also erases the whole screen, which counts as a write to the last cell, hence the flag is
// cleared last. libvterm holds `this` from here on, so the object must keep its address.
EmulatedTerminal::EmulatedTerminal() {
  vt_ = vterm_new(kRows, kCols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Callbacks::output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Damage is reported cell by cell and at once. Merged rectangles could cover the bottom-right
  // cell without a write to it, and could still be pending when differences reads dirty_.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_CELL);
  vterm_screen_reset(screen_, 1);
  bottomRightWritten_ = false;
}

// Frees screen_ as well, which belongs to vt_.
EmulatedTerminal::~EmulatedTerminal() { vterm_free(vt_); }

// libvterm keeps its parser state between calls, so a sequence may be split over two feeds.
void EmulatedTerminal::feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string EmulatedTerminal::differences(const Screen& screen, const TerminalCaps& caps, int viewRows, int viewCols) {
  std::string out;
  int reported = 0;
  auto report = [&](const std::string& line) {
    // Counts past the limit too, for the closing line: 9 differences give 6 lines and "... 3
    // more".
    if (reported++ < kMaxReported) out += line + "\n";
  };
  const AttributeCodes& codes = caps.codes();
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const Cell& cell = screen.at(row, col);
      auto index = static_cast<std::size_t>((row - 1) * kCols + col - 1);
      // The starting view {0, 0} matches no real one, so the first call looks at every cell, as
      // does a change of view. The caps are not part of this test: use the same ones for all
      // checks of a terminal.
      if (checkedView_ == std::pair{viewRows, viewCols} && !dirty_[index] && checkedGrid_[index] == cell) continue;
      VTermScreenCell shown{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &shown);
      auto fg = static_cast<std::size_t>(foregroundOf(cell.attr));
      auto bg = static_cast<std::size_t>(backgroundOf(cell.attr));
      // Without colours the PC numbers decide. Otherwise the terminal's colours do, since two PC
      // colours may share one; a foreground that needs bold still counts as distinct.
      bool sameColor = caps.colorMode == ColorMode::Mono
                           ? fg == bg
                           : caps.foregroundColor[fg] == caps.backgroundColor[bg] && !caps.foregroundBold[fg];
      bool blank = console::glyphs::isBlank(cell.ch) || sameColor;

      if (row > viewRows || col > viewCols) {
        // A cell never written or erased holds 0, so both 0 and a space pass as blank.
        if (shown.chars[0] > ' ' || !VTERM_COLOR_IS_DEFAULT_BG(&shown.bg)) {
          std::string text = utf8(shown.chars[0]) + (shown.chars[1] != 0 ? "+" : "");
          report(at(row, col) + "outside the view: \"" + text + "\" on " + hex(colorCode(shown.bg, false)));
        }
        continue;
      }
      // Compared as code points; the texts are made only for a report.
      const std::uint32_t shownChar = shown.chars[0] == 0 ? ' ' : shown.chars[0];
      const std::uint32_t expectedChar = blank ? ' ' : codePointOf(cell.ch);
      // A non-zero second entry is a combining character, which no grid cell has; the report shows
      // it as "+".
      if (shownChar != expectedChar || (shown.chars[0] != 0 && shown.chars[1] != 0)) {
        std::string text = utf8(shownChar) + (shown.chars[0] != 0 && shown.chars[1] != 0 ? "+" : "");
        report(at(row, col) + "text \"" + text + "\", expected \"" + utf8(expectedChar) + "\"");
      }

      std::uint32_t background = colorCode(shown.bg, false);
      if (background != caps.backgroundColor[bg]) {
        report(at(row, col) + "background " + hex(background) + ", expected " + hex(caps.backgroundColor[bg]));
      }
      if (shown.attrs.reverse || shown.attrs.underline) report(at(row, col) + "reverse or underline on");
      // Background, reverse and underline show on a blank too and are checked above; foreground,
      // bold and blink are not looked at for one.
      if (blank) continue;
      std::uint32_t foreground = colorCode(shown.fg, true);
      if (foreground != caps.foregroundColor[fg]) {
        report(at(row, col) + "foreground " + hex(foreground) + ", expected " + hex(caps.foregroundColor[fg]));
      }
      if (static_cast<bool>(shown.attrs.bold) != caps.foregroundBold[fg]) {
        report(at(row, col) + "bold " + std::to_string(shown.attrs.bold));
      }
      bool blink = blinks(cell.attr) && !codes.blink.empty();
      if (static_cast<bool>(shown.attrs.blink) != blink)
        report(at(row, col) + "blink " + std::to_string(shown.attrs.blink));
    }
  }

  // Only the cells' record starts afresh. scrolls_ and bottomRightWritten_ stay set, so a scroll
  // is reported by every later check until disturb resets it.
  checkedView_ = {viewRows, viewCols};
  dirty_.fill(false);
  checkedGrid_ = screen.cells();

  if (!caps.hideCursor.empty() && cursorVisible_ != screen.cursorVisible()) {
    report(std::string("cursor ") + (cursorVisible_ ? "shown" : "hidden"));
  }
  if (screen.cursorVisible()) {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    // libvterm counts rows and columns from 0, the screen from 1.
    if (pos.row != screen.cursorRow() - 1 || pos.col != screen.visibleCursorCol() - 1) {
      report("cursor at " + std::to_string(pos.row + 1) + "," + std::to_string(pos.col + 1) + ", expected " +
             std::to_string(screen.cursorRow()) + "," + std::to_string(screen.visibleCursorCol()));
    }
    if (!caps.cursorShape[static_cast<std::size_t>(screen.cursorShape())].empty()) {
      // libvterm has no half block, so any shape but the underline is expected as its block.
      int expected = screen.cursorShape() == CursorShape::Underline ? VTERM_PROP_CURSORSHAPE_UNDERLINE
                                                                    : VTERM_PROP_CURSORSHAPE_BLOCK;
      if (cursorShape_ != expected || !cursorBlink_) {
        report("cursor shape " + std::to_string(cursorShape_) + (cursorBlink_ ? " blinking" : " steady") +
               ", expected " + std::to_string(expected) + " blinking");
      }
    }
  }
  if (scrolls_ > 0) report("the screen scrolled " + std::to_string(scrolls_) + " times");
  if (caps.bottomRightScrolls && caps.marginsOff.empty() && bottomRightWritten_) {
    report("the bottom-right cell was written directly, which scrolls this terminal");
  }
  if (reported > kMaxReported) out += "... " + std::to_string(reported - kMaxReported) + " more\n";
  return out;
}

void EmulatedTerminal::disturb(Chooser& choose) {
  std::string bytes;
  // One to six pieces, sent as one feed; the default case takes two of the six numbers, so stray
  // text comes up most.
  for (unsigned n = 1 + choose.below(6); n > 0; --n) {
    switch (choose.below(6)) {
      case 0: {
        // The count given to below must match this list's length.
        static constexpr const char* kSgr[] = {"1", "4", "5", "7", "31", "42", "38;5;200", "48;2;1;2;3", "0", "97"};
        bytes += std::string("\x1b[") + kSgr[choose.below(10)] + "m";
        break;
      }
      case 1:
        bytes +=
            "\x1b[" + std::to_string(1 + choose.below(kRows)) + ";" + std::to_string(1 + choose.below(kCols)) + "H";
        break;
      case 2:
        bytes += choose.below(2) == 0 ? "\x1b[?25l" : "\x1b[?25h";
        bytes += "\x1b[" + std::to_string(choose.below(7)) + " q";
        break;
      case 3: bytes += choose.below(2) == 0 ? "\x1b[2J" : "\x1b[K"; break;
      default: bytes += "stray text"; break;
    }
  }
  feed(bytes);
  bottomRightWritten_ = false;  // the disturbance may write anywhere
  // Stray text can wrap on the bottom row and scroll. dirty_ is left alone, so the next check
  // looks again at the cells touched here.
  scrolls_ = 0;
}

}  // namespace terminal::emulator
