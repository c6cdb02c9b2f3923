#include "terminal/terminal_caps.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "console/outside_text.h"
#include "terminal/emulator_table.h"
#include "terminal/palette.h"

// term.h defines a macro for every capability name: it comes last, and the
// names of this file stay camelCase so that none of them is taken.
#include <term.h>

namespace terminal {

using console::CursorShape;
using console::Key;
using console::KeyCode;
using console::Screen;

namespace {

// ---- Reading the database ----

struct KeyCap {
  const char* name;
  KeyCode code;
};
constexpr KeyCap kKeyCaps[] = {
    {"kcub1", KeyCode::Left},       {"kcuf1", KeyCode::Right},    {"khome", KeyCode::Home},
    {"kend", KeyCode::End},         {"kdch1", KeyCode::Delete},   {"kich1", KeyCode::Insert},
    {"kbs", KeyCode::Backspace},    {"kent", KeyCode::Enter},     {"kLFT5", KeyCode::CtrlLeft},
    {"kRIT5", KeyCode::CtrlRight},  {"kEND5", KeyCode::CtrlEnd},  {"kcuu1", KeyCode::NoFunction},
    {"kcud1", KeyCode::NoFunction}, {"kpp", KeyCode::NoFunction}, {"knp", KeyCode::NoFunction},
    {"kHOM5", KeyCode::NoFunction}, {"kf1", KeyCode::Function},   {"kf2", KeyCode::Function},
    {"kf3", KeyCode::Function},     {"kf4", KeyCode::Function},   {"kf5", KeyCode::Function},
    {"kf6", KeyCode::Function},     {"kf7", KeyCode::Function},   {"kf8", KeyCode::Function},
    {"kf9", KeyCode::Function},     {"kf10", KeyCode::Function},  {"kf11", KeyCode::Function},
    {"kf12", KeyCode::Function},
};

// Every string capability that the interpretation below looks at, besides the keys.
constexpr const char* kStringCaps[] = {
    "cup",  "setaf", "setab", "sgr0",  "bold",  "blink", "cuf",  "cuf1",  "cub",   "cub1",  "cuu", "cuu1",
    "cud",  "cud1",  "cr",    "civis", "cnorm", "Ss",    "Se",   "smcup", "rmcup", "clear", "bel", "rmam",
    "smam", "ich",   "ich1",  "smir",  "rmir",  "smkx",  "rmkx", "Cs",    "Cr",    "ech",   "el",  "ed",
};
constexpr const char* kNumberCaps[] = {"colors"};
constexpr const char* kFlagCaps[] = {"am", "xenl", "RGB", "Tc", "bce"};

// The terminfo entry loaded for the life of one reading, then dropped again,
// so that nothing of it outlives the load.
class EntryScope {
 public:
  EntryScope(const std::string& term, int& status) : previous_(cur_term) {
    loaded_ = setupterm(term.c_str(), STDOUT_FILENO, &status) == 0;
  }
  ~EntryScope() {
    if (loaded_) del_curterm(set_curterm(previous_));
  }
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;
  bool loaded() const { return loaded_; }

 private:
  TERMINAL* previous_;
  bool loaded_ = false;
};

void readString(TerminfoEntry& entry, const char* name) {
  const char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<const char*>(-1)) entry.strings.emplace(name, value);
}

// ---- Interpreting an entry ----

// Drops the delays of old entries ("$<5>", "$<2*/>"): they are meant for
// tputs, which this program does not use, and would show as text.
std::string withoutPadding(std::string_view text) {
  if (text.find("$<") == std::string_view::npos) return std::string{text};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "$<") {
      std::size_t end = text.find('>', i + 2);
      if (end != std::string_view::npos &&
          text.substr(i + 2, end - i - 2).find_first_not_of("0123456789.*/") == std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Only the capabilities named in kStringCaps, kKeyCaps, kNumberCaps and
// kFlagCaps are read from the database: a name used below must be listed there.
std::string stringCap(const TerminfoEntry& entry, std::string_view name) {
  auto it = entry.strings.find(name);
  return it == entry.strings.end() ? std::string{} : withoutPadding(it->second);
}

int numberCap(const TerminfoEntry& entry, std::string_view name) {
  auto it = entry.numbers.find(name);
  return it == entry.numbers.end() ? -1 : it->second;
}

bool flagCap(const TerminfoEntry& entry, std::string_view name) { return entry.flags.contains(name); }

// A pattern is expanded only with number parameters. Its string operations
// (%s and %l, with or without flags and width: "%:-5s", "%3l") would read a
// number as the address of a text, so a pattern that has them is taken as
// absent. The pattern is read the way the expansion reads it: the flags and
// width it takes ("-" only after ":"), and the characters that some
// operations take with them ("%p%" takes the "%" for the parameter's digit,
// so in "%p%%l" the "%l" is an operation).
bool expandsSafely(std::string_view pattern) {
  const std::size_t n = pattern.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (pattern[i] != '%') continue;
    std::size_t op = i + 1;
    bool minusAllowed = false;
    while (op < n) {
      const char c = pattern[op];
      if (c == ':') {
        minusAllowed = true;
      } else if (!(c == '#' || c == ' ' || c == '.' || (c >= '0' && c <= '9') || (c == '-' && minusAllowed))) {
        break;
      }
      ++op;
    }
    if (op >= n) break;
    switch (pattern[op]) {
      case 's':
      case 'l': return false;
      case 'p':
      case 'P':
      case 'g': ++op; break;      // the parameter's digit, the variable's name
      case '\'': op += 2; break;  // a character constant and its closing quote
      case '{':
        while (op + 1 < n && pattern[op + 1] >= '0' && pattern[op + 1] <= '9') ++op;
        break;
      default: break;
    }
    i = op;
  }
  return true;
}

// A pattern made only of text, %%, %i, %p1, %p2 and %d (every cursor move
// of the common entries), taken apart once and expanded here: the
// database's expansion formats through the C library's printf, and a start
// expands the 2,000 cursor addresses.
struct PlainPattern {
  struct Piece {
    std::string text;    // printed first
    int parameter = -1;  // then this parameter's value (0 or 1), if any
    bool incremented = false;
  };
  std::vector<Piece> pieces;
};

std::optional<PlainPattern> plainPattern(std::string_view pattern) {
  PlainPattern plain;
  PlainPattern::Piece piece;
  bool incremented = false;
  int pushed = -1;  // the parameter on the stack, which %d prints
  bool pushedIncremented = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      piece.text += pattern[i];
      continue;
    }
    if (++i == pattern.size()) return std::nullopt;
    switch (pattern[i]) {
      case '%': piece.text += '%'; break;
      case 'i': incremented = true; break;
      case 'p':
        if (i + 1 == pattern.size() || (pattern[i + 1] != '1' && pattern[i + 1] != '2') || pushed >= 0) {
          return std::nullopt;
        }
        pushed = pattern[++i] - '1';
        pushedIncremented = incremented;
        break;
      case 'd':
        if (pushed < 0) return std::nullopt;
        piece.parameter = pushed;
        piece.incremented = pushedIncremented;
        plain.pieces.push_back(std::move(piece));
        piece = {};
        pushed = -1;
        break;
      default: return std::nullopt;
    }
  }
  if (!piece.text.empty()) plain.pieces.push_back(std::move(piece));
  return plain;
}

std::string expandPlain(const PlainPattern& plain, int first, int second) {
  std::string out;
  for (const auto& piece : plain.pieces) {
    out += piece.text;
    if (piece.parameter < 0) continue;
    int value = (piece.parameter == 0 ? first : second) + (piece.incremented ? 1 : 0);
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
  }
  return out;
}

// Expands a pattern that expandsSafely, for every pair of parameters asked.
class Expansion {
 public:
  explicit Expansion(const std::string& pattern)
      : pattern_(pattern), plain_(plainPattern(pattern)), padded_(pattern.find("$<") != std::string::npos) {}
  std::string operator()(int first, int second) const {
    if (plain_)
      return padded_ ? withoutPadding(expandPlain(*plain_, first, second)) : expandPlain(*plain_, first, second);
    // All nine parameters a pattern may name (%p1 to %p9) are passed: the
    // expansion reads as many as the pattern names, and one it would read
    // past those passed is undefined, a different text at every call.
    const char* out = tiparm(pattern_.c_str(), first, second, 0, 0, 0, 0, 0, 0, 0);
    return out == nullptr ? std::string{} : withoutPadding(out);
  }

 private:
  std::string pattern_;
  std::optional<PlainPattern> plain_;
  bool padded_;
};

std::string expand(const std::string& pattern, int first, int second = 0) {
  if (pattern.empty() || !expandsSafely(pattern)) return {};
  return Expansion(pattern)(first, second);
}

// The parameters of a lone ESC [ ... m sequence, or nothing when the string
// is anything else.
std::optional<std::string> sgrParameters(std::string_view sequence) {
  if (sequence.size() < 4 || sequence.substr(0, 2) != "\x1b[" || sequence.back() != 'm') return std::nullopt;
  std::string_view inner = sequence.substr(2, sequence.size() - 3);
  for (char c : inner) {
    if (!(c >= '0' && c <= '9') && c != ';' && c != ':') return std::nullopt;
  }
  return std::string{inner};
}

// The colours the entry's own colour table offers.
ColorMode tableColorMode(int colors) {
  if (colors >= 256) return ColorMode::Indexed256;
  if (colors >= 16) return ColorMode::Ansi16;
  if (colors >= 8) return ColorMode::Ansi8;
  return ColorMode::Mono;
}

// The colours the emulator shows by what it says of itself, where terminfo
// entries such as "xterm" and "mlterm" claim only eight. Mono when nothing
// is said. A multiplexer that announces 256 colours passes exact RGB on
// where COLORTERM says the emulator takes it; GNU screen and the Linux
// console keep their eight colours (the console's own colour 3 is already
// brown).
ColorMode emulatorColorMode(const TerminalEnvironment& env, const Emulator& emulator, int colors) {
  auto colorTerm = env.get("COLORTERM");
  bool announced = colorTerm && (*colorTerm == "truecolor" || *colorTerm == "24bit");
  if (emulator.ownEntrySpeaks) return announced && colors >= 256 ? ColorMode::TrueColor : ColorMode::Mono;
  return announced ? ColorMode::TrueColor : emulator.colors;
}

// The terminal colour that stands for a PC colour in a colour mode.
std::uint32_t terminalColor(ColorMode mode, int pcColor) {
  const auto& rgb = palette::kPcColors[static_cast<std::size_t>(pcColor)];
  switch (mode) {
    case ColorMode::Mono: return TerminalCaps::kNoColor;
    case ColorMode::TrueColor: return TerminalCaps::rgbColor(rgb.r, rgb.g, rgb.b);
    case ColorMode::Indexed256: {
      static const auto kNearest = [] {
        std::array<std::uint32_t, 16> nearest{};
        for (std::size_t i = 0; i < nearest.size(); ++i) {
          nearest[i] = static_cast<std::uint32_t>(palette::nearestXterm256(palette::kPcColors[i]));
        }
        return nearest;
      }();
      return kNearest[static_cast<std::size_t>(pcColor)];
    }
    case ColorMode::Ansi16: return static_cast<std::uint32_t>(palette::ansiOf(pcColor));
    case ColorMode::Ansi8: return static_cast<std::uint32_t>(palette::ansiOf(pcColor) & 7);
  }
  return TerminalCaps::kNoColor;
}

// The SGR parameters of our own for a colour beyond the entry's table:
// "38;5;n" or "38;2;r;g;b" ("48" for the background).
std::string ownParameters(const char* kind, ColorMode mode, int pcColor) {
  char text[32];
  if (mode == ColorMode::TrueColor) {
    const auto& rgb = palette::kPcColors[static_cast<std::size_t>(pcColor)];
    std::snprintf(text, sizeof text, "%s;2;%d;%d;%d", kind, rgb.r, rgb.g, rgb.b);
  } else {
    std::snprintf(text, sizeof text, "%s;5;%u", kind, static_cast<unsigned>(terminalColor(mode, pcColor)));
  }
  return text;
}

// The colour codes as whole sequences: the entry's setaf and setab, or,
// for colours beyond its table, sequences of our own.
AttributeCodes colorSequences(ColorMode mode, bool own, const std::string& setaf, const std::string& setab) {
  AttributeCodes codes;
  if (mode == ColorMode::Mono) return codes;
  for (int pc = 0; pc < 16; ++pc) {
    codes.foreground[static_cast<std::size_t>(pc)] =
        own ? "\x1b[" + ownParameters("38", mode, pc) + "m" : expand(setaf, static_cast<int>(terminalColor(mode, pc)));
  }
  for (int pc = 0; pc < 8; ++pc) {
    codes.background[static_cast<std::size_t>(pc)] =
        own ? "\x1b[" + ownParameters("48", mode, pc) + "m" : expand(setab, static_cast<int>(terminalColor(mode, pc)));
  }
  return codes;
}

bool allPlainSgr(const AttributeCodes& codes) {
  bool plain = true;
  auto check = [&plain](const std::string& s) { plain = plain && (s.empty() || sgrParameters(s)); };
  for (const auto& s : codes.foreground) check(s);
  for (const auto& s : codes.background) check(s);
  check(codes.bold);
  check(codes.blink);
  return plain;
}

SgrParameters parametersOf(const AttributeCodes& sequences) {
  SgrParameters out;
  auto strip = [](const std::string& s) { return sgrParameters(s).value_or(""); };
  for (std::size_t i = 0; i < 16; ++i) out.foreground[i] = strip(sequences.foreground[i]);
  for (std::size_t i = 0; i < 8; ++i) out.background[i] = strip(sequences.background[i]);
  out.bold = strip(sequences.bold);
  out.blink = strip(sequences.blink);
  return out;
}

void interpretColors(const TerminfoEntry& entry, const TerminalEnvironment& env, const Emulator& emulator,
                     TerminalCaps& caps) {
  std::string setaf = stringCap(entry, "setaf");
  std::string setab = stringCap(entry, "setab");
  bool hasColors = !setaf.empty() && !setab.empty() && expandsSafely(setaf) && expandsSafely(setab);
  int colors = numberCap(entry, "colors");
  // A direct-colour entry's setaf takes RGB values, and table indexes only below 8.
  bool direct = flagCap(entry, "RGB") || flagCap(entry, "Tc");
  ColorMode table = !hasColors ? ColorMode::Mono : direct ? ColorMode::Ansi8 : tableColorMode(colors);
  ColorMode mode = table;
  // What the emulator says raises the colours, never gives colours to an
  // entry that has none.
  if (hasColors)
    mode = std::max({table, direct ? ColorMode::TrueColor : ColorMode::Mono, emulatorColorMode(env, emulator, colors)});
  caps.resetAttributes = stringCap(entry, "sgr0");

  auto codesFor = [&](ColorMode m) {
    AttributeCodes codes = colorSequences(m, m > table, setaf, setab);
    codes.bold = stringCap(entry, "bold");
    codes.blink = stringCap(entry, "blink");
    return codes;
  };
  AttributeCodes codes = codesFor(mode);
  // Colours of our own are plain SGR, which only a terminal whose own
  // strings are plain SGR can be trusted to take.
  bool entryPlain = allPlainSgr(codesFor(table)) &&
                    (!hasColors || (sgrParameters(expand(setaf, 1)) && sgrParameters(expand(setab, 1))));
  if (mode > table && !entryPlain) {
    mode = table;
    codes = codesFor(mode);
  }
  caps.colorMode = mode;
  if (allPlainSgr(codes) && entryPlain) {
    caps.attributeCodes = parametersOf(codes);
  } else {
    caps.attributeCodes = WholeSequences{codes};
  }

  bool dim = mode == ColorMode::Mono || mode == ColorMode::Ansi8;
  for (int pc = 0; pc < 16; ++pc) {
    auto i = static_cast<std::size_t>(pc);
    caps.foregroundBold[i] = dim && pc >= 8 && !codes.bold.empty();
    caps.foregroundColor[i] = terminalColor(mode, pc);
  }
  for (int pc = 0; pc < 8; ++pc) caps.backgroundColor[static_cast<std::size_t>(pc)] = terminalColor(mode, pc);
}

void interpretCursorMoves(const TerminfoEntry& entry, const std::string& cup, TerminalCaps& caps) {
  // cup expands safely: the entry was refused otherwise.
  caps.addressOf = [address = std::make_shared<const Expansion>(cup)](int row, int col) {
    return (*address)(row, col);
  };
  // Moves by n cells, with the one-cell forms (a backspace, a line feed)
  // where they are shorter.
  auto moves = [&entry](std::vector<std::string>& table, int count, const char* byN, const char* byOne) {
    std::string pattern = stringCap(entry, byN);
    table.resize(static_cast<std::size_t>(count));
    if (!pattern.empty() && expandsSafely(pattern)) {
      const Expansion by(pattern);
      for (int n = 1; n < count; ++n) table[static_cast<std::size_t>(n)] = by(n, 0);
    }
    std::string one = stringCap(entry, byOne);
    if (!one.empty() && (table[1].empty() || one.size() < table[1].size())) table[1] = one;
  };
  moves(caps.cursorRight, Screen::kCols, "cuf", "cuf1");
  moves(caps.cursorLeft, Screen::kCols, "cub", "cub1");
  moves(caps.cursorUp, Screen::kRows, "cuu", "cuu1");
  moves(caps.cursorDown, Screen::kRows, "cud", "cud1");
  caps.carriageReturn = stringCap(entry, "cr");
}

// Emulators whose entries do not list the cursor shape sequence (kitty's
// has no Ss or Se), though they take it, get it from the table.
void interpretCursorLooks(const TerminfoEntry& entry, const Emulator& emulator, TerminalCaps& caps) {
  caps.hideCursor = stringCap(entry, "civis");
  caps.showCursor = stringCap(entry, "cnorm");
  // A blinking underline, and for insert mode a blinking block: the nearest
  // a terminal offers to the PC's half-height block.
  std::string shape = stringCap(entry, "Ss");
  std::string reset = stringCap(entry, "Se");
  if (shape.empty() && emulator.shapesCursor) {
    shape = "\x1b[%p1%d q";
    reset = "\x1b[0 q";  // the emulator's own shape
  }
  caps.cursorShape[static_cast<std::size_t>(CursorShape::Underline)] = expand(shape, 3);
  caps.cursorShape[static_cast<std::size_t>(CursorShape::HalfBlock)] = expand(shape, 1);
  caps.resetCursorShape = reset;
  if (!caps.cursorShape[0].empty() && emulator.answersShape) caps.cursorShapeQuery = "\x1bP$q q\x1b\\";
}

void interpretScreenModes(const TerminfoEntry& entry, TerminalCaps& caps) {
  caps.enterAltScreen = stringCap(entry, "smcup");
  caps.leaveAltScreen = stringCap(entry, "rmcup");
  caps.clearScreen = stringCap(entry, "clear");
  caps.audibleBell = stringCap(entry, "bel");
  if (caps.audibleBell.empty()) caps.audibleBell.assign(1, '\a');
}

// Keypad transmit mode, in which some terminals only send their listed keys.
void interpretKeypad(const TerminfoEntry& entry, TerminalCaps& caps) {
  caps.keypadOn = stringCap(entry, "smkx");
  caps.keypadOff = stringCap(entry, "rmkx");
}

// The PC's light grey as an X colour name, for the cursor colour sequence.
constexpr const char* kCursorColor = "rgb:aa/aa/aa";

// The xterm cursor colour sequences, where the entry says it takes them
// (Cs/Cr) or the table says the emulator does. Others (the Linux console,
// the old DEC and ANSI entries, GNU screen) get nothing: there the sequence
// could show as text. Cs takes a text parameter, which patterns are never
// expanded with, so the sequence is written out here. The colour is set
// only once the question is answered, so no reset is ever needed.
void interpretCursorColor(const TerminfoEntry& entry, const Emulator& emulator, TerminalCaps& caps) {
  const bool listed = !stringCap(entry, "Cs").empty() && !stringCap(entry, "Cr").empty();
  if (!listed && !emulator.cursorColor) return;
  caps.cursorColorOn = std::string("\x1b]12;") + kCursorColor + "\a";
  caps.cursorColorQuery = "\x1b]12;?\a";
}

void interpretBottomRight(const TerminfoEntry& entry, TerminalCaps& caps) {
  caps.bottomRightScrolls = flagCap(entry, "am") && !flagCap(entry, "xenl");
  if (!caps.bottomRightScrolls) return;
  caps.marginsOff = stringCap(entry, "rmam");
  caps.marginsOn = stringCap(entry, "smam");
  if (caps.marginsOff.empty() || caps.marginsOn.empty()) caps.marginsOff = caps.marginsOn = {};
  caps.insertCharacter = stringCap(entry, "ich1");
  if (caps.insertCharacter.empty()) caps.insertCharacter = expand(stringCap(entry, "ich"), 1);
  caps.insertModeOn = stringCap(entry, "smir");
  caps.insertModeOff = stringCap(entry, "rmir");
  if (caps.insertModeOn.empty() || caps.insertModeOff.empty()) caps.insertModeOn = caps.insertModeOff = {};
}

// Erasing is of use only where it fills with the current background (bce):
// elsewhere the erased cells take the terminal's own background, which is
// not the game's black on a light theme.
void interpretErase(const TerminfoEntry& entry, TerminalCaps& caps) {
  if (!flagCap(entry, "bce")) return;
  caps.eraseToLineEnd = stringCap(entry, "el");
  caps.eraseBelow = stringCap(entry, "ed");
  std::string ech = stringCap(entry, "ech");
  if (ech.empty()) return;
  caps.eraseChars.resize(Screen::kCols + 1);
  for (int n = 1; n <= Screen::kCols; ++n) caps.eraseChars[static_cast<std::size_t>(n)] = expand(ech, n);
}

void interpretKeys(const TerminfoEntry& entry, TerminalCaps& caps) {
  for (const auto& k : kKeyCaps) {
    std::string sequence = stringCap(entry, k.name);
    if (!sequence.empty()) caps.keys.emplace_back(std::move(sequence), Key{k.code, 0});
  }
}

}  // namespace

std::optional<std::string_view> TerminalEnvironment::get(std::string_view name) const {
  auto it = variables.find(name);
  if (it == variables.end()) return std::nullopt;
  return std::string_view{it->second};
}

TerminalEnvironment TerminalEnvironment::fromProcess() {
  TerminalEnvironment env;
  if (const char* term = std::getenv("TERM")) env.term = term;
  auto take = [&env](std::string_view name) {
    const std::string key{name};
    if (const char* value = std::getenv(key.c_str())) env.variables.emplace(key, value);
  };
  take("COLORTERM");
  for (std::string_view name : emulatorVariables()) take(name);
  return env;
}

std::optional<TerminfoEntry> readTerminfoEntry(std::string_view term, std::string& error) {
  std::string name{term};
  if (name.empty()) {
    error = "не задан тип терминала (переменная TERM пуста)";
    return std::nullopt;
  }
  int status = 0;
  EntryScope scope(name, status);
  if (!scope.loaded()) {
    error = "тип терминала «" + console::shownOutsideText(name) +
            "» не найден в базе terminfo (подойдёт, например, TERM=xterm-256color)";
    return std::nullopt;
  }
  TerminfoEntry entry;
  entry.name = name;
  for (const char* cap : kStringCaps) readString(entry, cap);
  for (const auto& k : kKeyCaps) readString(entry, k.name);
  for (const char* cap : kNumberCaps) {
    int value = tigetnum(cap);
    if (value >= 0) entry.numbers.emplace(cap, value);
  }
  for (const char* cap : kFlagCaps) {
    if (tigetflag(cap) > 0) entry.flags.emplace(cap);
  }
  return entry;
}

std::optional<TerminalCaps> interpretTerminfoEntry(const TerminfoEntry& entry, const TerminalEnvironment& environment,
                                                   std::string& error) {
  std::string cup = stringCap(entry, "cup");
  if (cup.empty() || !expandsSafely(cup)) {
    error = "терминал «" + console::shownOutsideText(entry.name) + "» не умеет ставить курсор в заданное место";
    return std::nullopt;
  }
  TerminalCaps caps;
  caps.name = entry.name;
  const Emulator& emulator = identifyEmulator(environment);
  interpretColors(entry, environment, emulator, caps);
  interpretCursorMoves(entry, cup, caps);
  interpretCursorLooks(entry, emulator, caps);
  interpretScreenModes(entry, caps);
  interpretKeypad(entry, caps);
  interpretCursorColor(entry, emulator, caps);
  interpretBottomRight(entry, caps);
  interpretErase(entry, caps);
  interpretKeys(entry, caps);
  return caps;
}

std::optional<TerminalCaps> loadTerminalCaps(const TerminalEnvironment& environment, std::string& error) {
  auto entry = readTerminfoEntry(environment.term, error);
  if (!entry) return std::nullopt;
  return interpretTerminfoEntry(*entry, environment, error);
}

}  // namespace terminal
