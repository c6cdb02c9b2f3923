#pragma once
// Turns the bytes a terminal sends into Keys. Pure: it never reads, waits or
// asks terminfo; the backend feeds it what read() returned and tells it when
// nothing more arrived within the Esc timeout.
//
// Use by a backend:
//   decoder.feed(bytesJustRead);
//   while (auto key = decoder.next()) deliver(*key);
//   if (decoder.waitingForMore() && poll(fd, decoder.waitMs()) == 0)
//     decoder.timeout();  // then drain next() again
// At end of input call timeout() and drain before reporting EndOfInput.
//
// Understood: the escape sequences of xterm, VTE, tmux, GNU screen, rxvt and
// the Linux console (with xterm modifiers), the Ctrl combinations of the line
// editor, and UTF-8 text, which becomes code-page characters. Keys without a
// function become NoFunction, one per sequence; mouse and focus reports and
// the bracketed-paste markers yield nothing, and so do the strings a
// terminal may send (OSC, DCS, APC, PM and SOS, up to BEL or ST), which never
// become typed text, however they are split and however long they are.

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key.h"

namespace terminal {

using console::Key;

class KeyDecoder {
 public:
  // How long a backend waits for the rest of a sequence before timeout().
  static constexpr int kEscTimeoutMs = 25;
  // The same while the terminal owes an answer: a slow line (SSH) may split
  // a report anywhere, also right after its Esc.
  static constexpr int kReplyWaitMs = 1000;
  // No sequence waits longer than this for its end: a longer one is dropped
  // as one NoFunction and its remaining parameter bytes are skipped.
  static constexpr std::size_t kMaxSequence = 64;
  // A terminal's string (a title, a colour report) is swallowed up to its
  // end (BEL or ST) whatever its length. Control bytes inside it are
  // ignored, as terminals do, except CAN and SUB, which cancel it, and
  // Ctrl+C, which ends it and counts (the player's way out of a string that
  // an Alt+] began). An Esc that does not begin ST ends it too; the Esc
  // then starts anew.

  void feed(std::string_view bytes);
  // The next decoded key, if any is ready.
  std::optional<Key> next();
  // The next report the terminal sent, as it came between its Esc and its
  // end: an operating system command or a device control string ended by BEL
  // or ST ("]12;rgb:ffff/ffff/ffff" for a cursor colour, "P1$r2 q" for a
  // cursor shape), or a device attributes answer ("[?62;22c"). One longer
  // than kMaxReport is not kept; a string cut off by another byte is no report.
  std::optional<std::string> nextReport();
  static constexpr std::size_t kMaxReport = 128;
  // The terminal was asked something and owes an answer: pending bytes wait
  // kReplyWaitMs instead of kEscTimeoutMs.
  void expectReply(bool expected) { replyExpected_ = expected; }
  bool replyExpected() const { return replyExpected_; }
  // A sequence has begun and may go on: wait waitMs() for more bytes.
  bool waitingForMore() const { return !pending_.empty(); }
  int waitMs() const { return replyExpected_ ? kReplyWaitMs : kEscTimeoutMs; }
  // No more bytes came in time: what is pending is taken as it stands
  // (a lone Esc is Escape, a cut-off sequence is NoFunction).
  void timeout();
  // Drops decoded keys not read yet and any pending sequence (typeahead).
  void clear();

  // An extra sequence from the terminal's own description; the longest match
  // wins, and on equal length it wins over the built-in meaning. Only
  // sequences that start with a control byte (so that typing text never
  // waits) and are no longer than kMaxSequence are taken; false otherwise.
  bool addSequence(std::string bytes, Key key);

 private:
  // What follows a decoded sequence may still belong to it and be eaten.
  enum class Skip { None, Utf8Garbage, OverlongSequence, ControlString };
  enum class InString { Swallowed, Wait, Ended };

  void decode(bool atTimeout);
  bool skipped(unsigned char byte);
  InString stringByte(std::string_view rest, std::size_t& at, bool atTimeout);

  std::string pending_;
  std::deque<Key> keys_;
  Skip skip_ = Skip::None;
  bool stringIsReport_ = false;  // the current string is an OSC or a DCS
  bool replyExpected_ = false;
  std::string report_;  // its text so far, from its introducer on
  std::deque<std::string> reports_;
  std::vector<std::pair<std::string, Key>> extra_;
  std::array<bool, 256> extraStarts_{};
};

}  // namespace terminal
