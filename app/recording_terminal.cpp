/*
 * Passes each picture and bell on to the real terminal and to the recorder. Markers are worked out
 * by comparing the followed game with what was last marked, so they follow the frame in which a
 * change is first seen.
 */
#include "app/recording_terminal.h"

#include "console/glyphs.h"

namespace app {

std::string utf8Name(const console::Text& name) {
  std::string out;
  for (unsigned char c : name) out += console::glyphs::utf8Of(c);
  return out;
}

void RecordingTerminal::present(const console::Screen& screen) {
  shown_.present(screen);
  recorder_.frame(screen);
  markChanges();
}

void RecordingTerminal::beep() {
  shown_.beep();
  recorder_.bell();
}

void RecordingTerminal::restore(const console::Screen& screen) {
  // Marks the last changes before the recording is finished.
  markChanges();
  recorder_.finish(screen);
  shown_.restore(screen);
}

void RecordingTerminal::markChanges() {
  // Until follow is called there is no game to mark.
  if (state_ == nullptr) return;
  std::string name = utf8Name(state_->playerName);
  // The marked name starts empty and the marked moves at 0, so a game still at those values writes
  // no marker.
  if (name != markedName_) {
    markedName_ = name;
    recorder_.marker("name " + name);
  }
  if (state_->moves != markedMoves_) {
    markedMoves_ = state_->moves;
    recorder_.marker("moves " + std::to_string(static_cast<long long>(markedMoves_)));
  }
}

}  // namespace app
