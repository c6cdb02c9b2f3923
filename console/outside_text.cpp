/*
 * Makes text from outside printable: whole printable UTF-8 characters pass unchanged, other bytes
 * become hex escapes, and overlong text is cut with an ellipsis.
 */
#include "console/outside_text.h"

#include "console/utf8.h"

namespace console {

namespace {

void appendEscaped(unsigned char byte, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

std::string shownOutsideText(std::string_view text) {
  std::string out;
  std::size_t shown = 0;
  while (!text.empty()) {
    // Checked only while text remains, so text of exactly the limit gets no ellipsis.
    if (shown == kMaxShownCharacters) {
      out += "…";
      break;
    }
    const utf8::Decoded d = utf8::decodeFirst(text);
    const bool printable = d.status == utf8::Status::Complete && d.codePoint >= 0x20 && d.codePoint != 0x7F &&
                           (d.codePoint < 0x80 || d.codePoint > 0x9F);
    if (printable) {
      out += text.substr(0, d.length);
      text.remove_prefix(d.length);
    } else {
      appendEscaped(static_cast<unsigned char>(text[0]), out);
      // One byte at a time: U+0085, bytes C2 85, comes out as \xC2\x85 and counts twice.
      text.remove_prefix(1);
    }
    ++shown;
  }
  return out;
}

}  // namespace console
