#include "tests/emulator/random_frames.h"

#include <string>

namespace terminal::emulator {

using console::CursorShape;
using console::Screen;

namespace {

std::int16_t as16(unsigned value) { return static_cast<std::int16_t>(value); }

// Mostly the letters the game draws with, blanks and Cyrillic, sometimes any byte.
std::uint8_t randomCharacter(Chooser& choose) {
  static constexpr std::uint8_t kCommon[] = {'*', 'q',  'w',  '@',  '#',  '\\', '%',  '&',  '.', ' ',
                                             'a', 0x80, 0xAF, 0xE0, 0xF0, 0xDB, 0xB0, 0x00, 0xFF};
  if (choose.below(4) == 0) return static_cast<std::uint8_t>(choose.below(256));
  return kCommon[choose.below(sizeof kCommon)];
}

void randomText(Screen& screen, Chooser& choose) {
  screen.locate(as16(1 + choose.below(Screen::kRows)), as16(1 + choose.below(Screen::kCols)));
  screen.setColor(as16(choose.below(32)));
  unsigned length = choose.below(8) == 0 ? 1 + choose.below(120) : 1 + choose.below(12);
  std::string text;
  std::uint8_t ch = randomCharacter(choose);
  bool runOfOne = choose.below(2) == 0;
  for (unsigned i = 0; i < length; ++i) text += static_cast<char>(runOfOne ? ch : randomCharacter(choose));
  screen.print(text, choose.below(4) == 0);
}

// As the game blanks the message row, the status row and the duel's rows.
void blankedRow(Screen& screen, Chooser& choose) {
  static constexpr char kBlankers[] = {'*', 'q', 'w'};
  screen.locate(as16(1 + choose.below(Screen::kRows)), 1);
  screen.setColor(as16(choose.below(8) == 0 ? choose.below(16) : 0));
  screen.print(std::string(Screen::kCols, kBlankers[choose.below(3)]), false);
}

// The last cells of the bottom row, which some terminals cannot write plainly.
void bottomRight(Screen& screen, Chooser& choose) {
  screen.locate(Screen::kRows, as16(Screen::kCols - choose.below(2)));
  screen.setColor(as16(choose.below(32)));
  screen.putChar(randomCharacter(choose));
  if (choose.below(2) == 0) screen.putChar(randomCharacter(choose));
}

void cursor(Screen& screen, Chooser& choose) {
  screen.locate(as16(1 + choose.below(Screen::kRows)), as16(1 + choose.below(Screen::kCols)));
  if (choose.below(2) == 0) screen.setCursorVisible(choose.below(2) == 0);
  if (choose.below(2) == 0)
    screen.setCursorShape(choose.below(2) == 0 ? CursorShape::Underline : CursorShape::HalfBlock);
}

}  // namespace

unsigned SeededChooser::below(unsigned n) {
  // splitmix64: the same numbers from a seed on every platform.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<unsigned>(z % n);
}

unsigned ByteChooser::below(unsigned n) {
  if (n <= 1) return 0;
  unsigned value = 0;
  // As many bytes as the range needs.
  for (unsigned range = 1; range < n && range < (1u << 24); range <<= 8) {
    value = (value << 8) | (next_ < size_ ? data_[next_++] : 0u);
  }
  return value % n;
}

void randomChange(Screen& screen, Chooser& choose) {
  switch (choose.below(16)) {
    case 0:
      screen.setColor(as16(choose.below(32)));
      screen.clear();
      break;
    case 1:
    case 2: blankedRow(screen, choose); break;
    case 3:
      screen.locate(as16(Screen::kRows - 1 + choose.below(2)), as16(1 + choose.below(Screen::kCols)));
      screen.endLine();  // scrolls the text window
      break;
    case 4:
    case 5: bottomRight(screen, choose); break;
    case 6:
    case 7: cursor(screen, choose); break;
    default: randomText(screen, choose); break;
  }
}

}  // namespace terminal::emulator
