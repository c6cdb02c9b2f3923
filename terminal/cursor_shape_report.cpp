#include "terminal/cursor_shape_report.h"

namespace terminal {

namespace {

// DECSCUSR's shapes: 0 (the terminal's own) to 6.
constexpr int kMaxShape = 6;

}  // namespace

CursorShapeReport::CursorShapeReport(const TerminalCaps& caps)
    : query_(caps.cursorShapeQuery), reset_(caps.resetCursorShape) {}

std::string CursorShapeReport::leaveBytes() const {
  if (answered()) return "\x1b[" + std::to_string(shape_) + " q";
  return reset_;
}

// "P1$r2 q": a valid request (1; some older terminals say 0) and the
// setting as it would be sent, here one number and " q".
bool CursorShapeReport::takeReport(std::string_view report) {
  if (!asked() || answered()) return false;
  if (report.size() < 6 || report[0] != 'P' || (report[1] != '0' && report[1] != '1') || report.substr(2, 2) != "$r" ||
      !report.ends_with(" q")) {
    return false;
  }
  std::string_view number = report.substr(4, report.size() - 6);
  if (number.empty()) number = "0";  // no parameter is the default, 0
  if (number.size() != 1 || number[0] < '0' || number[0] - '0' > kMaxShape) return false;
  shape_ = number[0] - '0';
  return true;
}

}  // namespace terminal
