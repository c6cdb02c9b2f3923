#include "terminal/key_decoder.h"

#include <algorithm>

#include "console/cp866.h"
#include "console/utf8.h"

namespace terminal {

using console::charKey;
using console::Key;
using console::KeyCode;
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kDel = 0x7F;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;

// What the bytes right after a decoded sequence are taken as.
enum class After { Anything, Utf8Garbage, OverlongSequence, ControlString };

// One decoded piece of input. A length of 0 means the bytes so far may be
// the start of something longer: wait for more or for the timeout.
struct Decoded {
  std::size_t length = 0;
  std::optional<Key> key;  // none for reports that are no key press
  After after = After::Anything;
};

constexpr Decoded needMore() { return {}; }
constexpr Decoded give(std::size_t length, KeyCode code) { return {length, Key{code, 0}}; }
constexpr Decoded give(std::size_t length, Key key) { return {length, key}; }
constexpr Decoded swallow(std::size_t length) { return {length, std::nullopt}; }

constexpr unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

constexpr bool isParameterOrIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
constexpr bool isFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

KeyCode controlKey(unsigned char b) {
  switch (b) {
    case 0x02: return KeyCode::CtrlLeft;   // ^B
    case 0x03: return KeyCode::Break;      // ^C
    case 0x05: return KeyCode::CtrlEnd;    // ^E
    case 0x06: return KeyCode::CtrlRight;  // ^F
    case 0x08: return KeyCode::Backspace;  // ^H
    case 0x09: return KeyCode::Tab;        // ^I
    case 0x0A: return KeyCode::CtrlJ;      // ^J
    case 0x0B: return KeyCode::Home;       // ^K
    case 0x0D: return KeyCode::Enter;      // ^M
    case 0x0E: return KeyCode::End;        // ^N
    case 0x12: return KeyCode::Insert;     // ^R
    case 0x15: return KeyCode::Escape;     // ^U
    case 0x1C: return KeyCode::Right;      // ^backslash
    case 0x1D: return KeyCode::Left;       // ^]
    case kDel: return KeyCode::Backspace;
    default: return KeyCode::NoFunction;
  }
}

// --- UTF-8 ----------------------------------------------------------------

Decoded matchText(std::string_view buf) {
  const console::utf8::Decoded u = console::utf8::decodeFirst(buf);
  switch (u.status) {
    case console::utf8::Status::Truncated: return needMore();
    case console::utf8::Status::Malformed: return {1, Key{KeyCode::NoFunction, 0}, After::Utf8Garbage};
    case console::utf8::Status::Complete: break;
  }
  const int b = console::cp866::fromUnicode(u.codePoint);
  if (b < 0) return give(u.length, KeyCode::NoFunction);  // the editor beeps
  return give(u.length, charKey(static_cast<std::uint8_t>(b)));
}

// --- Parameters of CSI and SS3 sequences ----------------------------------

struct Params {
  static constexpr std::size_t kMax = 8;
  std::array<int, kMax> value{};
  std::size_t count = 0;
  bool privateMarker = false;  // < = > ? first: a report, never a key
  bool malformed = false;      // intermediates, or a marker in the middle

  int at(std::size_t i, int fallback) const { return i < count && value[i] > 0 ? value[i] : fallback; }
};

Params parseParams(std::string_view body) {
  Params p;
  if (body.empty()) return p;
  std::size_t i = 0;
  if (body[0] >= '<' && body[0] <= '?') {
    p.privateMarker = true;
    i = 1;
  }
  bool inSubParameter = false;
  p.count = 1;
  for (; i < body.size(); ++i) {
    const char c = body[i];
    if (c >= '0' && c <= '9') {
      if (inSubParameter || p.count > Params::kMax) continue;
      int& v = p.value[p.count - 1];
      v = std::min(v * 10 + (c - '0'), 99999);
    } else if (c == ';') {
      inSubParameter = false;
      ++p.count;
    } else if (c == ':') {
      inSubParameter = true;  // sub-parameters carry nothing a key needs
    } else {
      p.malformed = true;
    }
  }
  p.count = std::min(p.count, Params::kMax);
  return p;
}

// xterm modifier parameter: 1 + shift 1, alt 2, ctrl 4, meta 8.
constexpr int kShift = 1;
constexpr int kCtrl = 4;
constexpr int modifierBits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

// A key that has a Ctrl variant in the editor. Shift changes nothing, as on
// the PC keyboard; Alt or Meta leaves the key without a function.
KeyCode withModifiers(KeyCode plain, KeyCode withCtrl, int bits) {
  if ((bits & ~(kShift | kCtrl)) != 0) return KeyCode::NoFunction;
  return (bits & kCtrl) != 0 ? withCtrl : plain;
}

bool isFunctionKeyNumber(int n) {
  return (n >= 11 && n <= 15) || (n >= 17 && n <= 21) || (n >= 23 && n <= 26) || n == 28 || n == 29 ||
         (n >= 31 && n <= 34);
}

// CSI n ~ (and rxvt's CSI n ^ / $ / @, which carry the modifier in the final).
std::optional<Key> numberedKey(int n, int bits) {
  const auto key = [](KeyCode c) { return std::optional<Key>(Key{c, 0}); };
  switch (n) {
    case 1:
    case 7: return key(withModifiers(KeyCode::Home, KeyCode::NoFunction, bits));
    case 4:
    case 8: return key(withModifiers(KeyCode::End, KeyCode::CtrlEnd, bits));
    case 2: return key(withModifiers(KeyCode::Insert, KeyCode::NoFunction, bits));
    case 3: return key(withModifiers(KeyCode::Delete, KeyCode::NoFunction, bits));
    case 200:
    case 201: return std::nullopt;  // bracketed paste: the text between is typed as it comes
    default: return key(isFunctionKeyNumber(n) ? KeyCode::Function : KeyCode::NoFunction);
  }
}

// Cursor and editing keys named by a final letter, common to CSI and SS3.
std::optional<KeyCode> letterKey(char final, int bits) {
  switch (final) {
    case 'C': return withModifiers(KeyCode::Right, KeyCode::CtrlRight, bits);
    case 'D': return withModifiers(KeyCode::Left, KeyCode::CtrlLeft, bits);
    case 'H': return withModifiers(KeyCode::Home, KeyCode::NoFunction, bits);
    case 'F': return withModifiers(KeyCode::End, KeyCode::CtrlEnd, bits);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return KeyCode::Function;
    default: return std::nullopt;
  }
}

// The modifier of CSI 1;5D is the second parameter; the older CSI 5D has only one.
int letterModifier(const Params& p) { return modifierBits(p.count >= 2 ? p.at(1, 1) : p.at(0, 1)); }

std::optional<Key> csiKey(std::string_view body, char final) {
  const Params p = parseParams(body);
  if (p.privateMarker) return std::nullopt;  // mouse (SGR) and terminal reports
  if (p.malformed) return Key{KeyCode::NoFunction, 0};
  switch (final) {
    case '~': return numberedKey(p.at(0, 0), modifierBits(p.at(1, 1)));
    case '^': return numberedKey(p.at(0, 0), kCtrl);
    case '$': return numberedKey(p.at(0, 0), kShift);
    case '@': return numberedKey(p.at(0, 0), kCtrl | kShift);
    case 'I':
    case 'O':
      if (body.empty()) return std::nullopt;  // focus in / out
      break;
    case 'M':
      if (p.count >= 3) return std::nullopt;  // urxvt mouse
      break;
    default: break;
  }
  if (auto code = letterKey(final, letterModifier(p))) return Key{*code, 0};
  return Key{KeyCode::NoFunction, 0};
}

std::optional<Key> ss3Key(std::string_view body, char final) {
  const Params p = parseParams(body);
  if (p.privateMarker || p.malformed) return Key{KeyCode::NoFunction, 0};
  if (auto code = letterKey(final, letterModifier(p))) return Key{*code, 0};
  static constexpr std::string_view kKeypad = "*+,-./0123456789";  // SS3 j .. y
  if (final >= 'j' && final <= 'y') return charKey(static_cast<std::uint8_t>(kKeypad[final - 'j']));
  switch (final) {
    case 'M': return Key{KeyCode::Enter, 0};  // keypad Enter
    case 'X': return charKey('=');
    case 'c': return Key{KeyCode::CtrlRight, 0};  // rxvt
    case 'd': return Key{KeyCode::CtrlLeft, 0};   // rxvt
    default: return Key{KeyCode::NoFunction, 0};
  }
}

// --- Escape sequences -----------------------------------------------------

// A sequence that grew past the limit: one NoFunction, the rest is skipped.
constexpr Decoded overlong(std::size_t length) {
  return {length, Key{KeyCode::NoFunction, 0}, After::OverlongSequence};
}

// rxvt ends shifted keys with '$' (ESC[2$), which is an intermediate byte
// elsewhere: it is the final only right after plain numeric parameters.
bool endsRxvtShift(std::string_view body, unsigned char b) {
  return b == '$' && !body.empty() && body.find_first_not_of("0123456789;") == std::string_view::npos;
}

// ESC [ ...: parameter and intermediate bytes, then one final byte.
Decoded matchCsi(std::string_view buf) {
  constexpr std::size_t start = 2;
  if (buf.size() <= start) return needMore();
  if (byteAt(buf, start) == '[') {  // Linux console F1-F5: ESC [ [ A .. E
    if (buf.size() <= start + 1) return needMore();
    const unsigned char b = byteAt(buf, start + 1);
    if (b >= 'A' && b <= 'E') return give(start + 2, KeyCode::Function);
    return give(isFinal(b) ? start + 2 : start + 1, KeyCode::NoFunction);
  }
  if (byteAt(buf, start) == 'M') {  // X10 mouse: three raw bytes follow
    return buf.size() < start + 4 ? needMore() : swallow(start + 4);
  }
  for (std::size_t i = start; i < buf.size(); ++i) {
    const unsigned char b = byteAt(buf, i);
    const std::string_view body = buf.substr(start, i - start);
    if (isFinal(b) || endsRxvtShift(body, b)) return {i + 1, csiKey(body, static_cast<char>(b))};
    if (!isParameterOrIntermediate(b)) return give(i, KeyCode::NoFunction);  // cut off: b starts anew
    if (i + 1 >= KeyDecoder::kMaxSequence) return overlong(i + 1);
  }
  return needMore();
}

// ESC O ...: optional numeric parameters (modifiers), then one final byte.
Decoded matchSs3(std::string_view buf) {
  constexpr std::size_t start = 2;
  for (std::size_t i = start; i < buf.size(); ++i) {
    const unsigned char b = byteAt(buf, i);
    if (isFinal(b)) return {i + 1, ss3Key(buf.substr(start, i - start), static_cast<char>(b))};
    if (b < '0' || b > '?') return give(i, KeyCode::NoFunction);  // Alt+O, or cut off
    if (i + 1 >= KeyDecoder::kMaxSequence) return overlong(i + 1);
  }
  return needMore();
}

Decoded matchEscape(std::string_view buf) {
  if (buf.size() < 2) return needMore();
  const unsigned char b = byteAt(buf, 1);
  // An Esc followed by a control byte or another Esc is a key of its own:
  // keys typed ahead while the program was busy arrive together.
  if (b < 0x20 || b == kDel) return give(1, KeyCode::Escape);
  if (b == '[') return matchCsi(buf);
  if (b == 'O') return matchSs3(buf);
  // OSC, DCS, APC, PM, SOS: a string follows, swallowed up to its end.
  if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') return {2, std::nullopt, After::ControlString};
  if (b < 0x80) return give(2, KeyCode::NoFunction);  // Alt+key
  const console::utf8::Decoded u = console::utf8::decodeFirst(buf.substr(1));
  switch (u.status) {
    case console::utf8::Status::Complete: return give(1 + u.length, KeyCode::NoFunction);  // Alt+letter
    case console::utf8::Status::Truncated: return needMore();
    case console::utf8::Status::Malformed: break;
  }
  return give(1, KeyCode::Escape);
}

Decoded matchBuiltIn(std::string_view buf) {
  const unsigned char b = byteAt(buf, 0);
  if (b == kEsc) return matchEscape(buf);
  if (b < 0x20 || b == kDel) return give(1, controlKey(b));
  if (b < 0x80) return give(1, charKey(b));
  return matchText(buf);
}

// A device attributes answer: ESC [ ? ... c.
bool isAttributesReport(std::string_view sequence) {
  return sequence.size() >= 4 && sequence.substr(0, 3) == "\x1b[?" && sequence.back() == 'c';
}

// What a prefix left waiting becomes when nothing more arrives.
Decoded flushed(std::string_view buf) {
  if (buf.size() == 1 && byteAt(buf, 0) == kEsc) return give(1, KeyCode::Escape);
  return give(buf.size(), KeyCode::NoFunction);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  decode(false);
}

std::optional<std::string> KeyDecoder::nextReport() {
  if (reports_.empty()) return std::nullopt;
  std::string report = std::move(reports_.front());
  reports_.pop_front();
  return report;
}

std::optional<Key> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::timeout() {
  decode(true);
  // The pause ended whatever was being skipped, except a terminal's string:
  // a slow line may split one, and only its end (or the cap) ends it.
  if (skip_ != Skip::ControlString) skip_ = Skip::None;
}

void KeyDecoder::clear() {
  pending_.clear();
  keys_.clear();
  skip_ = Skip::None;
}

bool KeyDecoder::addSequence(std::string bytes, Key key) {
  if (bytes.empty() || bytes.size() > kMaxSequence) return false;
  const unsigned char first = byteAt(bytes, 0);
  if (first >= 0x20 && first != kDel) return false;
  extraStarts_[first] = true;
  for (auto& [known, knownKey] : extra_) {
    if (known == bytes) {
      knownKey = key;
      return true;
    }
  }
  extra_.emplace_back(std::move(bytes), key);
  return true;
}

bool KeyDecoder::skipped(unsigned char b) {
  switch (skip_) {
    case Skip::None: return false;
    case Skip::Utf8Garbage:
      if (!console::utf8::startsCharacter(b)) return true;  // a bad sequence runs up to the next start
      break;
    case Skip::OverlongSequence:
      if (isParameterOrIntermediate(b)) return true;
      if (isFinal(b)) {
        skip_ = Skip::None;
        return true;
      }
      break;
    case Skip::ControlString: return false;  // stringByte() takes these
  }
  skip_ = Skip::None;
  return false;
}

// One byte inside a terminal's string, at `at` of `all`.
KeyDecoder::InString KeyDecoder::stringByte(std::string_view all, std::size_t& at, bool atTimeout) {
  const unsigned char b = byteAt(all, at);
  const auto end = [this] { skip_ = Skip::None; };
  const auto report = [this] {
    if (stringIsReport_ && report_.size() <= kMaxReport) reports_.push_back(report_);
  };
  if (b == kBel) {
    report();
    end();
    ++at;
    return InString::Swallowed;
  }
  if (b == kEsc) {
    if (at + 1 >= all.size()) {
      if (!atTimeout) return InString::Wait;  // may be the start of ST
      end();
      return InString::Ended;
    }
    end();
    if (byteAt(all, at + 1) != '\\') return InString::Ended;  // the Esc begins something new
    report();
    at += 2;
    return InString::Swallowed;
  }
  if (b == kCan || b == kSub) {
    end();
    ++at;
    return InString::Swallowed;
  }
  if (b == kCtrlC) {
    end();
    return InString::Ended;
  }
  if (b >= 0x20 && b != kDel && stringIsReport_ && report_.size() <= kMaxReport) report_ += static_cast<char>(b);
  ++at;  // any other control byte is ignored
  return InString::Swallowed;
}

void KeyDecoder::decode(bool atTimeout) {
  const std::string_view all = pending_;
  std::size_t at = 0;
  while (at < all.size()) {
    if (skip_ == Skip::ControlString) {
      const InString state = stringByte(all, at, atTimeout);
      if (state == InString::Wait) break;
      if (state == InString::Swallowed) continue;
    }
    if (skipped(byteAt(all, at))) {
      ++at;
      continue;
    }
    const std::string_view buf = all.substr(at);
    Decoded d = matchBuiltIn(buf);

    // The terminal's own sequences: the longest match wins.
    std::size_t extraLength = 0;
    Key extraKey;
    bool extraMayGrow = false;
    if (extraStarts_[byteAt(buf, 0)]) {
      for (const auto& [bytes, key] : extra_) {
        if (buf.starts_with(bytes)) {
          if (bytes.size() > extraLength) {
            extraLength = bytes.size();
            extraKey = key;
          }
        } else if (bytes.size() > buf.size() && std::string_view(bytes).starts_with(buf)) {
          extraMayGrow = true;
        }
      }
    }
    if (d.length == 0 || extraMayGrow) {
      if (!atTimeout) break;
      if (d.length == 0) d = flushed(buf);
    }
    if (extraLength > 0 && extraLength >= d.length) d = give(extraLength, extraKey);

    if (d.key) keys_.push_back(*d.key);
    if (!d.key && isAttributesReport(buf.substr(0, d.length))) reports_.emplace_back(buf.substr(1, d.length - 1));
    switch (d.after) {
      case After::Anything: skip_ = Skip::None; break;
      case After::Utf8Garbage: skip_ = Skip::Utf8Garbage; break;
      case After::OverlongSequence: skip_ = Skip::OverlongSequence; break;
      case After::ControlString:
        skip_ = Skip::ControlString;
        stringIsReport_ = byteAt(buf, 1) == ']' || byteAt(buf, 1) == 'P';
        report_.assign(1, buf[1]);
        break;
    }
    at += d.length;
  }
  pending_.erase(0, at);
}

}  // namespace terminal
