// Arbitrary terminal bytes through the key decoder into the line reader, and
// the raw bytes through its conversions. The first input byte picks the read
// split, whether the Esc timeout falls at the split, the prompt and where
// the cursor stands; the rest is what the terminal sent.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/cp866.h"
#include "console/key.h"
#include "console/line_conversion.h"
#include "console/line_editor.h"
#include "console/line_input.h"
#include "console/program_stop.h"
#include "console/screen.h"
#include "terminal/key_decoder.h"

namespace {

using console::Key;
using console::KeyCode;
using namespace console::literals;

// Hands out the decoded keys; then the keyboard is gone, which stops the read.
class ScriptedKeys final : public console::KeySource {
 public:
  explicit ScriptedKeys(std::vector<Key> keys) : keys_(std::move(keys)) {}
  Key readKey() override { return next_ < keys_.size() ? keys_[next_++] : Key{KeyCode::EndOfInput, 0}; }
  void discardTypeahead() override {}
  void beep() override {}

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

void check(bool holds) {
  if (!holds) std::abort();
}

void drainInto(terminal::KeyDecoder& decoder, std::vector<Key>& keys) {
  while (auto key = decoder.next()) {
    check(key->code != KeyCode::Char || key->ch >= 32);
    check(key->code != KeyCode::EndOfInput);
    keys.push_back(*key);
  }
}

std::vector<Key> decode(std::string_view bytes, std::size_t split, bool timeoutAtSplit) {
  terminal::KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed(bytes.substr(0, split));
  drainInto(decoder, keys);
  if (timeoutAtSplit && decoder.waitingForMore()) decoder.timeout();
  drainInto(decoder, keys);
  decoder.feed(bytes.substr(split));
  decoder.timeout();
  drainInto(decoder, keys);
  check(!decoder.waitingForMore());
  return keys;
}

void checkScreen(const console::Screen& screen) {
  check(screen.cursorRow() >= 1 && screen.cursorRow() <= console::Screen::kRows);
  check(screen.cursorCol() >= 1 && screen.cursorCol() <= console::Screen::kPendingWrapCol);
}

// Reads lines until the keys run out; every value must be well-formed.
void readLines(const std::vector<Key>& keys, std::uint8_t control) {
  static constexpr std::string_view kPrompts[] = {"", "команда"_cp866, "ты уверен(y/n)"_cp866};
  console::Screen screen;
  screen.locate(static_cast<std::int16_t>(1 + control % 25), static_cast<std::int16_t>(1 + (control * 7) % 80));
  ScriptedKeys source(keys);
  console::LineInput input(screen, source);
  const std::string_view prompt = kPrompts[(control >> 3) % 3];
  try {
    for (int line = 0;; ++line) {
      if ((line + control) % 2 == 0) {
        check(input.readString(prompt).size() <= console::LineEditor::kMaxLine);
      } else {
        check(std::isfinite(input.readNumber(prompt)));
      }
      checkScreen(screen);
    }
  } catch (const console::ProgramStop&) {
  }
  checkScreen(screen);
  check(!screen.cursorVisible());
}

void parseRaw(std::string_view line) {
  if (auto text = console::parseString(line)) check(text->size() <= line.size());
  const auto number = console::parseNumber(line);
  if (number.error == console::NumberError::None) check(std::isfinite(number.value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = bytes.size() * control / 255;

  readLines(decode(bytes, split, (control & 1) != 0), control);
  parseRaw(bytes);
  return 0;
}
