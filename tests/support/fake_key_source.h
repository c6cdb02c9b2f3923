#pragma once
// A scripted keyboard for tests: hands out a fixed list of keys, records the
// beeps and the discards of typed-ahead keys, and reports the keyboard gone
// (KeyCode::EndOfInput) once the script is used up.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace console {

class FakeKeySource final : public KeySource {
 public:
  FakeKeySource() = default;
  explicit FakeKeySource(std::vector<Key> keys) : keys_(std::move(keys)) {}
  // Typed text: '\r' is Enter, every other byte a character key.
  explicit FakeKeySource(std::string_view typed) { type(typed); }

  // Appending to the script, also while it is being read.
  FakeKeySource& type(std::string_view typed);
  FakeKeySource& press(KeyCode code, int times = 1);
  FakeKeySource& add(Key key);
  FakeKeySource& enter() { return press(KeyCode::Enter); }

  Key readKey() override;
  void discardTypeahead() override { discards_.push_back(read_); }
  void beep() override { beeps_.push_back(read_); }

  // Called with the index of each key just before it is handed out: the
  // moment the program waits, when a test can look at the screen.
  void onRead(std::function<void(std::size_t index)> observer) { observer_ = std::move(observer); }

  std::size_t keysRead() const { return read_; }
  bool exhausted() const { return read_ >= keys_.size(); }
  // For each beep and each discard: how many keys had been read by then.
  const std::vector<std::size_t>& beeps() const { return beeps_; }
  const std::vector<std::size_t>& discards() const { return discards_; }

 private:
  std::vector<Key> keys_;
  std::size_t read_ = 0;
  std::vector<std::size_t> beeps_;
  std::vector<std::size_t> discards_;
  std::function<void(std::size_t)> observer_;
};

// A key without a character: key(KeyCode::Left).
constexpr Key key(KeyCode code) { return {code, 0}; }

}  // namespace console
