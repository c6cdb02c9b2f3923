// Keys typed before the game took the terminal, as the line discipline of
// the modes it found processed them. The input picks the input modes (the
// flags that map or drop Enter) and the bytes.
//
// The bytes come back one for one; only a line feed may change, and only to
// a carriage return, exactly where those modes turned Enter into a line
// feed; through the key decoder they never give more keys than bytes.

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/cooked_typeahead.h"
#include "terminal/key_decoder.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  termios modes{};
  const std::uint8_t flags = data[0];
  if ((flags & 1) != 0) modes.c_iflag |= ICRNL;
  if ((flags & 2) != 0) modes.c_iflag |= IGNCR;
  if ((flags & 4) != 0) modes.c_iflag |= INLCR;
  const std::string_view cooked(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string typed = terminal::asTyped(cooked, modes);

  check(typed.size() == cooked.size());
  const bool enterBecameLineFeed = (modes.c_iflag & ICRNL) != 0 && (modes.c_iflag & IGNCR) == 0;
  for (std::size_t i = 0; i < cooked.size(); ++i) {
    if (cooked[i] == '\n' && enterBecameLineFeed) {
      check(typed[i] == '\r');
    } else {
      check(typed[i] == cooked[i]);
    }
  }

  terminal::KeyDecoder decoder;
  decoder.feed(typed);
  decoder.timeout();
  std::size_t keys = 0;
  while (decoder.next()) ++keys;
  check(keys <= typed.size());
  return 0;
}
