// The key decoder with extra sequences from a terminal description. The
// input first chooses up to eight sequences and their keys, then the bytes
// the terminal sends and how read() cuts them up.
//
// Layout: a count byte; per sequence a length byte, that many bytes and a
// key byte (plus a character byte for a character key); then a control byte
// and the bytes to decode.
//
// addSequence must take exactly the sequences its contract admits. Each
// taken sequence sent alone must give its own key. The bytes must give the
// same keys however they are cut into reads, and never a control character
// or the end of input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key.h"
#include "terminal/key_decoder.h"

#include "fuzz/fuzz_input.h"

namespace {

using console::Key;
using console::KeyCode;
using terminal::KeyDecoder;

using fuzz::check;
using fuzz::Input;

// Keys a terminal description can name: any key but the end of input, and
// only printable characters.
Key keyOf(Input& in) {
  const auto code = static_cast<KeyCode>(in.byte() % static_cast<int>(KeyCode::EndOfInput));
  if (code == KeyCode::Char) return console::charKey(static_cast<std::uint8_t>(32 + in.byte() % 224));
  return Key{code, 0};
}

bool admissible(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > KeyDecoder::kMaxSequence) return false;
  const auto first = static_cast<unsigned char>(bytes[0]);
  return first < 0x20 || first == 0x7F;
}

using Sequences = std::vector<std::pair<std::string, Key>>;

KeyDecoder decoderWith(const Sequences& sequences) {
  KeyDecoder decoder;
  for (const auto& [bytes, key] : sequences) decoder.addSequence(bytes, key);
  return decoder;
}

void drainInto(KeyDecoder& decoder, std::vector<Key>& keys) {
  while (auto key = decoder.next()) {
    check(key->code != KeyCode::Char || key->ch >= 32);
    check(key->code != KeyCode::EndOfInput);
    keys.push_back(*key);
  }
}

// Feeds the bytes in reads of the given sizes (cycled; 0 means the rest),
// with no pause between them, then times out at the end.
std::vector<Key> decode(const Sequences& sequences, std::string_view bytes, std::string_view cuts) {
  KeyDecoder decoder = decoderWith(sequences);
  std::vector<Key> keys;
  for (std::size_t at = 0, k = 0; at < bytes.size(); ++k) {
    std::size_t length = bytes.size() - at;
    if (!cuts.empty()) {
      const auto cut = static_cast<unsigned char>(cuts[k % cuts.size()]);
      if (cut != 0) length = std::min<std::size_t>(cut, length);
    }
    decoder.feed(bytes.substr(at, length));
    at += length;
    drainInto(decoder, keys);
  }
  decoder.timeout();
  drainInto(decoder, keys);
  check(!decoder.waitingForMore());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Sequences sequences;
  const int count = in.byte() % 9;
  for (int k = 0; k < count; ++k) {
    std::string bytes(in.take(in.byte() % (KeyDecoder::kMaxSequence + 8)));
    const Key key = keyOf(in);
    KeyDecoder probe;
    check(probe.addSequence(bytes, key) == admissible(bytes));
    if (admissible(bytes)) sequences.emplace_back(std::move(bytes), key);
  }

  // Sent alone, a sequence gives its key: the one it was given last.
  for (std::size_t k = 0; k < sequences.size(); ++k) {
    Key expected = sequences[k].second;
    for (std::size_t later = k + 1; later < sequences.size(); ++later) {
      if (sequences[later].first == sequences[k].first) expected = sequences[later].second;
    }
    const auto keys = decode(sequences, sequences[k].first, {});
    check(keys.size() == 1 && keys[0] == expected);
  }

  const std::uint8_t control = in.byte();
  const std::string_view cuts = in.take(control % 4);
  const std::string_view bytes = in.rest();
  const auto whole = decode(sequences, bytes, {});
  check(decode(sequences, bytes, cuts) == whole);
  check(decode(sequences, bytes, "\x01") == whole);
  return 0;
}
