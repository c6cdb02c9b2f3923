#include "console/terminal/terminal_caps.h"

#include <unistd.h>

#include <cstdio>
#include <initializer_list>

#include "console/terminal/palette.h"

// term.h defines a macro for every capability name: it comes last, and the
// names of this file stay camelCase so that none of them is taken.
#include <term.h>

namespace console::terminal {

namespace {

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

// Drops the delays of old entries ("$<5>", "$<2*/>"): they are meant for
// tputs, which this program does not use, and would show as text.
std::string withoutPadding(std::string_view text) {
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

std::string stringCap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(value);
}

bool flagCap(const char* name) { return tigetflag(name) > 0; }

std::string expand(const std::string& pattern, int first, int second = 0) {
  if (pattern.empty()) return {};
  const char* out = tiparm(pattern.c_str(), first, second);
  return out == nullptr ? std::string{} : withoutPadding(out);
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

ColorMode colorModeOf(bool hasSetaf, int colors, bool directColor, std::string_view colorTerm) {
  if (!hasSetaf) return ColorMode::Mono;
  // COLORTERM is inherited by programs run inside a multiplexer that may not
  // pass 24-bit colour on, so it counts only for an entry of 256 colours.
  bool announced = colorTerm == "truecolor" || colorTerm == "24bit";
  if (directColor || (announced && colors >= 256)) return ColorMode::TrueColor;
  if (colors >= 256) return ColorMode::Indexed256;
  if (colors >= 16) return ColorMode::Ansi16;
  if (colors >= 8) return ColorMode::Ansi8;
  return ColorMode::Mono;
}

std::string rgbParameters(const char* kind, palette::Rgb color) {
  char text[32];
  std::snprintf(text, sizeof text, "%s;2;%d;%d;%d", kind, color.r, color.g, color.b);
  return text;
}

// The terminal colour that stands for a PC colour in a colour mode.
std::uint32_t terminalColor(ColorMode mode, int pcColor) {
  const auto& rgb = palette::kPcColors[static_cast<std::size_t>(pcColor)];
  switch (mode) {
    case ColorMode::Mono:
      return TerminalCaps::kNoColor;
    case ColorMode::TrueColor:
      return 0x1000000u | (static_cast<std::uint32_t>(rgb.r) << 16) | (static_cast<std::uint32_t>(rgb.g) << 8) | rgb.b;
    case ColorMode::Indexed256:
      return static_cast<std::uint32_t>(palette::nearestXterm256(rgb));
    case ColorMode::Ansi16:
      return static_cast<std::uint32_t>(palette::ansiOf(pcColor));
    case ColorMode::Ansi8:
      return static_cast<std::uint32_t>(palette::ansiOf(pcColor) & 7);
  }
  return TerminalCaps::kNoColor;
}

// The colour sequence of a PC colour as the entry writes it (setaf or setab).
std::string colorSequence(ColorMode mode, const std::string& pattern, int pcColor) {
  if (mode == ColorMode::Mono || mode == ColorMode::TrueColor) return {};
  return expand(pattern, static_cast<int>(terminalColor(mode, pcColor)));
}

struct ColorStrings {
  std::array<std::string, 16> foreground;
  std::array<std::string, 8> background;
};

ColorStrings colorStrings(ColorMode mode, const std::string& setaf, const std::string& setab) {
  ColorStrings out;
  for (int pc = 0; pc < 16; ++pc) out.foreground[static_cast<std::size_t>(pc)] = colorSequence(mode, setaf, pc);
  for (int pc = 0; pc < 8; ++pc) out.background[static_cast<std::size_t>(pc)] = colorSequence(mode, setab, pc);
  return out;
}

bool allPlainSgr(const ColorStrings& colors, const TerminalCaps& caps) {
  bool plain = true;
  for (const auto& s : colors.foreground) plain = plain && (s.empty() || sgrParameters(s));
  for (const auto& s : colors.background) plain = plain && (s.empty() || sgrParameters(s));
  for (const auto* s : {&caps.boldOn, &caps.blinkOn}) plain = plain && (s->empty() || sgrParameters(*s));
  return plain;
}

void loadColors(TerminalCaps& caps, std::string_view colorTerm) {
  std::string setaf = stringCap("setaf");
  std::string setab = stringCap("setab");
  bool hasColors = !setaf.empty() && !setab.empty();
  int colors = tigetnum("colors");
  bool direct = flagCap("RGB") || flagCap("Tc");
  caps.colorMode = colorModeOf(hasColors, colors, direct, colorTerm);
  caps.resetAttributes = stringCap("sgr0");
  caps.boldOn = stringCap("bold");
  caps.blinkOn = stringCap("blink");

  ColorStrings strings = colorStrings(caps.colorMode, setaf, setab);
  // The exact RGB is written as plain SGR parameters of our own, which only
  // a terminal whose colour strings are plain SGR can be trusted to take.
  bool joined = allPlainSgr(strings, caps) && (!hasColors || sgrParameters(expand(setaf, 1)));
  if (caps.colorMode == ColorMode::TrueColor && !joined) {
    caps.colorMode = direct ? ColorMode::Ansi8 : colorModeOf(hasColors, colors, false, {});
    strings = colorStrings(caps.colorMode, setaf, setab);
    joined = allPlainSgr(strings, caps);
  }
  caps.joinedSgr = joined;

  for (int pc = 0; pc < 16; ++pc) {
    auto i = static_cast<std::size_t>(pc);
    bool dim = caps.colorMode == ColorMode::Mono || caps.colorMode == ColorMode::Ansi8;
    caps.foregroundBold[i] = dim && pc >= 8 && !caps.boldOn.empty();
    caps.foregroundColor[i] = terminalColor(caps.colorMode, pc);
    if (caps.colorMode == ColorMode::TrueColor) {
      caps.foreground[i] = rgbParameters("38", palette::kPcColors[i]);
    } else {
      caps.foreground[i] = joined ? sgrParameters(strings.foreground[i]).value_or("") : strings.foreground[i];
    }
  }
  for (int pc = 0; pc < 8; ++pc) {
    auto i = static_cast<std::size_t>(pc);
    caps.backgroundColor[i] = terminalColor(caps.colorMode, pc);
    if (caps.colorMode == ColorMode::TrueColor) {
      caps.background[i] = rgbParameters("48", palette::kPcColors[i]);
    } else {
      caps.background[i] = joined ? sgrParameters(strings.background[i]).value_or("") : strings.background[i];
    }
  }
  if (joined) {
    caps.boldOn = sgrParameters(caps.boldOn).value_or("");
    caps.blinkOn = sgrParameters(caps.blinkOn).value_or("");
  }
}

// The PC's light grey as an X colour name, for the cursor colour sequence.
constexpr const char* kCursorColor = "rgb:aa/aa/aa";

// Cs/Cr where the entry has them; otherwise the xterm sequences, on the
// families that are known to take them. Others (the Linux console, the
// old DEC and ANSI entries, GNU screen) get nothing: there the sequence
// could show as text.
void loadCursorColor(TerminalCaps& caps) {
  std::string set = stringCap("Cs");
  std::string reset = stringCap("Cr");
  if (!set.empty() && !reset.empty()) {
    const char* out = tiparm(set.c_str(), kCursorColor);
    if (out == nullptr) return;
    caps.cursorColorOn = withoutPadding(out);
    caps.cursorColorOff = reset;
    return;
  }
  const std::string_view name = caps.name;
  if (name.starts_with("xterm") || name.starts_with("rxvt")) {
    caps.cursorColorOn = std::string("\x1b]12;") + kCursorColor + "\a";
    caps.cursorColorOff = "\x1b]112\a";
  }
}

void loadKeys(TerminalCaps& caps) {
  struct KeyCap {
    const char* name;
    KeyCode code;
  };
  static constexpr KeyCap kKeyCaps[] = {
      {"kcub1", KeyCode::Left},      {"kcuf1", KeyCode::Right},     {"khome", KeyCode::Home},
      {"kend", KeyCode::End},        {"kdch1", KeyCode::Delete},    {"kich1", KeyCode::Insert},
      {"kbs", KeyCode::Backspace},   {"kent", KeyCode::Enter},      {"kLFT5", KeyCode::CtrlLeft},
      {"kRIT5", KeyCode::CtrlRight}, {"kEND5", KeyCode::CtrlEnd},   {"kcuu1", KeyCode::NoFunction},
      {"kcud1", KeyCode::NoFunction}, {"kpp", KeyCode::NoFunction}, {"knp", KeyCode::NoFunction},
      {"kHOM5", KeyCode::NoFunction}, {"kf1", KeyCode::Function},   {"kf2", KeyCode::Function},
      {"kf3", KeyCode::Function},    {"kf4", KeyCode::Function},    {"kf5", KeyCode::Function},
      {"kf6", KeyCode::Function},    {"kf7", KeyCode::Function},    {"kf8", KeyCode::Function},
      {"kf9", KeyCode::Function},    {"kf10", KeyCode::Function},   {"kf11", KeyCode::Function},
      {"kf12", KeyCode::Function},
  };
  for (const auto& k : kKeyCaps) {
    std::string sequence = stringCap(k.name);
    if (!sequence.empty()) caps.keys.emplace_back(std::move(sequence), Key{k.code, 0});
  }
}

}  // namespace

std::optional<TerminalCaps> loadTerminalCaps(std::string_view term, std::string_view colorTerm,
                                             std::string& error) {
  std::string name{term};
  if (name.empty()) {
    error = "не задан тип терминала (переменная TERM пуста)";
    return std::nullopt;
  }
  int status = 0;
  EntryScope entry(name, status);
  if (!entry.loaded()) {
    error = "тип терминала «" + name + "» не найден в базе terminfo (подойдёт, например, TERM=xterm-256color)";
    return std::nullopt;
  }

  TerminalCaps caps;
  caps.name = name;
  std::string cup = stringCap("cup");
  if (cup.empty()) {
    error = "терминал «" + name + "» не умеет ставить курсор в заданное место";
    return std::nullopt;
  }
  caps.cursorAddress.reserve(Screen::kRows * Screen::kCols);
  for (int row = 0; row < Screen::kRows; ++row) {
    for (int col = 0; col < Screen::kCols; ++col) caps.cursorAddress.push_back(expand(cup, row, col));
  }

  loadColors(caps, colorTerm);

  // Moves by n cells, with the one-cell forms (a backspace, a line feed)
  // where they are shorter.
  auto moves = [](std::vector<std::string>& table, int count, const char* byN, const char* byOne) {
    std::string pattern = stringCap(byN);
    table.resize(static_cast<std::size_t>(count));
    for (int n = 1; n < count; ++n) table[static_cast<std::size_t>(n)] = expand(pattern, n);
    std::string one = stringCap(byOne);
    if (!one.empty() && (table[1].empty() || one.size() < table[1].size())) table[1] = one;
  };
  moves(caps.cursorRight, Screen::kCols, "cuf", "cuf1");
  moves(caps.cursorLeft, Screen::kCols, "cub", "cub1");
  moves(caps.cursorUp, Screen::kRows, "cuu", "cuu1");
  moves(caps.cursorDown, Screen::kRows, "cud", "cud1");
  caps.carriageReturn = stringCap("cr");

  caps.hideCursor = stringCap("civis");
  caps.showCursor = stringCap("cnorm");
  // A blinking underline, and for insert mode a blinking block: the nearest
  // a terminal offers to the PC's half-height block.
  std::string shape = stringCap("Ss");
  caps.cursorShape[static_cast<std::size_t>(CursorShape::Underline)] = expand(shape, 3);
  caps.cursorShape[static_cast<std::size_t>(CursorShape::HalfBlock)] = expand(shape, 1);
  caps.resetCursorShape = stringCap("Se");

  caps.keypadOn = stringCap("smkx");
  caps.keypadOff = stringCap("rmkx");
  loadCursorColor(caps);

  caps.enterAltScreen = stringCap("smcup");
  caps.leaveAltScreen = stringCap("rmcup");
  caps.clearScreen = stringCap("clear");
  caps.audibleBell = stringCap("bel");
  if (caps.audibleBell.empty()) caps.audibleBell.assign(1, '\a');
  caps.bottomRightScrolls = flagCap("am") && !flagCap("xenl");

  loadKeys(caps);
  return caps;
}

}  // namespace console::terminal
