#include "terminal/cursor_color.h"

namespace terminal {

namespace {

constexpr std::string_view kAnswerStart = "]12;";
constexpr std::size_t kMaxColor = 64;

// A colour as X names it ("rgb:ffff/ffff/ffff", "#aaaaaa", "LightGrey"): the
// answer is written back to the terminal, so nothing else may pass.
bool plainColor(std::string_view color) {
  if (color.empty() || color.size() > kMaxColor) return false;
  for (char c : color) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '/' ||
              c == '#' || c == '.' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

CursorColor::CursorColor(const TerminalCaps& caps) : query_(caps.cursorColorQuery), on_(caps.cursorColorOn) {
  if (on_.empty()) query_.clear();
}

std::string CursorColor::retakeBytes() const { return answered() ? on_ : std::string{}; }

std::string CursorColor::leaveBytes() const {
  if (answered()) return "\x1b]12;" + answer_ + "\a";
  return {};
}

bool CursorColor::takeReport(std::string_view report, std::string& out) {
  if (!asked() || answered() || !report.starts_with(kAnswerStart)) return false;
  std::string_view color = report.substr(kAnswerStart.size());
  if (!plainColor(color)) return false;
  answer_ = std::string{color};
  out += on_;
  return true;
}

}  // namespace terminal
