/*
 * Fills one key list and reads it through an index that stops at the end, so later additions are
 * still delivered.
 */
#include "tests/support/fake_key_source.h"

namespace console {

FakeKeySource& FakeKeySource::type(std::string_view typed) {
  for (char c : typed) {
    keys_.push_back(c == '\r' ? key(KeyCode::Enter) : charKey(static_cast<std::uint8_t>(c)));
  }
  return *this;
}

FakeKeySource& FakeKeySource::press(KeyCode code, int times) {
  for (int i = 0; i < times; ++i) keys_.push_back(key(code));
  return *this;
}

FakeKeySource& FakeKeySource::add(Key k) {
  keys_.push_back(k);
  return *this;
}

Key FakeKeySource::readKey() {
  // Called before the end check, so an observer can still append the missing key.
  if (observer_) observer_(read_);
  if (read_ >= keys_.size()) return key(KeyCode::EndOfInput);
  return keys_[read_++];
}

}  // namespace console
