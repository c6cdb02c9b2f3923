// The terminal's answers to the questions for the cursor colour and shape,
// in among typed keys, however a slow line splits them. The input gives
// the typed text, the answers (any bytes), where they go and how read()
// cuts the whole.
//
// Whatever the answers hold, what the game writes back at the hand-back is
// only ever a plain colour sequence and a cursor shape sequence; a
// well-formed answer put between the typed characters types nothing and is
// taken; and the typed text comes through as typed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/cursor_color.h"
#include "terminal/cursor_shape_report.h"
#include "terminal/key_decoder.h"

#include "fuzz/fuzz_input.h"

namespace {

using console::KeyCode;
using terminal::CursorColor;
using terminal::CursorShapeReport;
using terminal::KeyDecoder;
using terminal::TerminalCaps;

using fuzz::check;
using fuzz::Input;

TerminalCaps questionCaps() {
  TerminalCaps caps;
  caps.cursorColorOn = "\x1b]12;rgb:aa/aa/aa\a";
  caps.cursorColorQuery = "\x1b]12;?\a";
  caps.cursorShapeQuery = "\x1bP$q q\x1b\\";
  caps.resetCursorShape = "\x1b[2 q";
  return caps;
}

// Only letters, digits and the punctuation of X colour names.
bool plainColorSequence(const std::string& bytes) {
  if (bytes.empty()) return true;
  constexpr std::string_view kStart = "\x1b]12;";
  if (!bytes.starts_with(kStart) || !bytes.ends_with('\a')) return false;
  for (std::size_t i = kStart.size(); i + 1 < bytes.size(); ++i) {
    const char c = bytes[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '/' ||
              c == '#' || c == '.' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

bool shapeSequence(const std::string& bytes) {
  return bytes == "\x1b[2 q" || (bytes.size() == 5 && bytes.starts_with("\x1b[") && bytes[2] >= '0' &&
                                 bytes[2] <= '6' && bytes.ends_with(" q"));
}

// Feeds `bytes` in pieces the input chooses, with the answer still owed;
// with `pauses`, the wait for more bytes may run out between two pieces.
std::string decodeInPieces(Input& in, const std::string& bytes, bool pauses, CursorColor& color,
                           CursorShapeReport& shape) {
  KeyDecoder decoder;
  decoder.expectReply(true);
  std::string keys;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t piece = 1 + in.byte() % 16;
    decoder.feed(std::string_view(bytes).substr(at, piece));
    at += piece;
    if (pauses && in.byte() % 8 == 0) decoder.timeout();
    while (auto key = decoder.next()) keys += key->code == KeyCode::Char ? static_cast<char>(key->ch) : '?';
    while (auto report = decoder.nextReport()) {
      std::string now;
      color.takeReport(*report, now);
      check(now.empty() || now == "\x1b]12;rgb:aa/aa/aa\a");
      shape.takeReport(*report);
    }
  }
  decoder.timeout();
  while (auto key = decoder.next()) keys += key->code == KeyCode::Char ? static_cast<char>(key->ch) : '?';
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  // Typed text: printable ASCII only, so that it decodes one key a byte.
  std::string typed;
  for (std::size_t n = in.byte() % 24; n > 0; --n) typed += static_cast<char>(' ' + in.byte() % 95);
  const std::size_t cut = typed.empty() ? 0 : in.byte() % (typed.size() + 1);

  // Any answers at all: the hand-back writes only what is plain.
  {
    std::string answers(in.take(in.byte()));
    CursorColor color(questionCaps());
    CursorShapeReport shape(questionCaps());
    decodeInPieces(in, answers, true, color, shape);
    check(plainColorSequence(color.leaveBytes()));
    check(shapeSequence(shape.leaveBytes()));
  }

  // Well-formed answers between typed characters.
  std::string colorName;
  for (std::size_t n = 1 + in.byte() % 20; n > 0; --n) colorName += "0123456789abcdef/:#"[in.byte() % 19];
  const int shapeNumber = in.byte() % 7;
  const std::string end = in.byte() % 2 == 0 ? "\a" : "\x1b\\";
  const std::string answer = "\x1b]12;" + colorName + end + "\x1bP1$r" + std::to_string(shapeNumber) + " q\x1b\\";
  const std::string bytes = typed.substr(0, cut) + answer + typed.substr(cut);
  CursorColor color(questionCaps());
  CursorShapeReport shape(questionCaps());
  const std::string keys = decodeInPieces(in, bytes, false, color, shape);
  check(keys == typed);
  check(color.leaveBytes() == "\x1b]12;" + colorName + "\a");
  check(shape.leaveBytes() == "\x1b[" + std::to_string(shapeNumber) + " q");
  return 0;
}
