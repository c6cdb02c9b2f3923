#pragma once
// Random changes to a screen, made through the same operations as the game
// and the line editor use, for driving the presenter in tests and fuzzing.

#include <cstddef>
#include <cstdint>
#include <random>

#include "console/screen.h"

namespace terminal::emulator {

using console::Screen;

// Picks the numbers behind the random changes.
class Chooser {
 public:
  virtual ~Chooser() = default;
  // A number from 0 to n - 1 (n > 0).
  virtual unsigned below(unsigned n) = 0;
};

// From a seeded generator: the same seed, the same changes, on any machine.
class SeededChooser final : public Chooser {
 public:
  explicit SeededChooser(std::uint32_t seed) : state_(seed) {}
  unsigned below(unsigned n) override;

 private:
  std::uint64_t state_;
};

// From a fuzzer's input bytes; zeros once they are used up.
class ByteChooser final : public Chooser {
 public:
  ByteChooser(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned below(unsigned n) override;
  bool exhausted() const { return next_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// One random change: text in a colour somewhere (with wraps and scrolls), a
// row blanked by letters in colour 0, a clear, a line end, or the cursor
// moved, shown, hidden or reshaped.
void randomChange(Screen& screen, Chooser& choose);

}  // namespace terminal::emulator
