// Arbitrary music texts through the tune player, over a tone generator that
// keeps a queue and plays it out as play waits. Four text variables can be
// referred to with stringRef, also from inside one another.
//
// The input is a list of up to 10 segments separated by zero bytes. Within
// a segment the byte 1 followed by a byte k stands for stringRef(variable
// k % 4); a segment is cut at 32 bytes once expanded. The first four
// segments fill the variables; every further segment is played, or, when it
// starts with the byte 2 and a byte k, becomes variable k % 4.
//
// Every play must end; every request must be a tone of the note table
// followed by the silence of the same note length; once play returns, no
// tone of its text is left to sound. A second player, given the same texts
// with their letters in upper case, must ask for exactly the same requests.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "console/tone_generator.h"
#include "console/tune_player.h"
#include "tests/support/tunes.h"

// The checks of every note are no coverage of the player; left out of the
// instrumentation, they do not slow down every run.
#define NOT_COVERED __attribute__((no_sanitize("coverage")))

namespace {

using console::Text;

NOT_COVERED void check(bool holds) {
  if (!holds) std::abort();
}

using console::testing::kNoteHertz;

NOT_COVERED bool isNoteHertz(int hertz) {
  static const auto table = [] {
    std::array<bool, 8000> notes{};
    for (const auto& octave : kNoteHertz) {
      for (int h : octave) notes[static_cast<std::size_t>(h)] = true;
    }
    return notes;
  }();
  return hertz >= 0 && hertz < static_cast<int>(table.size()) && table[static_cast<std::size_t>(hertz)];
}

// Whether a tone and the silence after it are one note of a length 1..64
// at the tempo of 120.
NOT_COVERED bool isNoteShape(int toneTicks, int silenceTicks) {
  static const auto shapes = [] {
    std::set<std::pair<int, int>> all;
    for (int length = 1; length <= 64; ++length) {
      const int whole = 96000 / (120 * length);
      const int sounding = 7 * whole / 8;
      const int silent = whole / 8;
      all.insert({sounding + sounding / 2, silent + silent / 2});
    }
    return all;
  }();
  return shapes.count({toneTicks, silenceTicks}) == 1;
}

// A queue that sounds its front request until play waits for it, and a
// running digest of every request for the comparison of two players.
class QueueToneGenerator final : public console::ToneGenerator {
 public:
  NOT_COVERED void tone(int hertz, int ticks) override {
    check(isNoteHertz(hertz));
    check(!toneWithoutSilence_);
    toneWithoutSilence_ = true;
    lastToneTicks_ = ticks;
    queue_.push_back({hertz, ticks});
    ++tonesWaiting_;
    digest(hertz, ticks);
  }
  NOT_COVERED void silence(int ticks) override {
    check(toneWithoutSilence_);
    check(isNoteShape(lastToneTicks_, ticks));
    toneWithoutSilence_ = false;
    queue_.push_back({0, ticks});
    digest(0, ticks);
  }
  NOT_COVERED int waitingCount() override { return tonesWaiting_; }
  NOT_COVERED int ticksLeft() override { return sounding_.first != 0 ? sounding_.second : 0; }
  NOT_COVERED void waitBriefly() override {
    check(!queue_.empty() || sounding_.second > 0);  // waiting for nothing would never end
    if (sounding_.second > 0) {
      sounding_.second = 0;
      return;
    }
    sounding_ = queue_.front();
    queue_.pop_front();
    if (sounding_.first != 0) --tonesWaiting_;
  }

  bool toneWithoutSilence() const { return toneWithoutSilence_; }
  std::uint64_t digest() const { return digest_; }
  std::uint64_t requests() const { return requests_; }

 private:
  NOT_COVERED void digest(int hertz, int ticks) {
    ++requests_;
    digest_ = (digest_ ^ static_cast<std::uint64_t>(hertz)) * 0x100000001B3u;
    digest_ = (digest_ ^ static_cast<std::uint64_t>(ticks)) * 0x100000001B3u;
  }

  std::deque<std::pair<int, int>> queue_;
  std::pair<int, int> sounding_{0, 0};
  int tonesWaiting_ = 0;
  int lastToneTicks_ = 0;
  bool toneWithoutSilence_ = false;
  std::uint64_t digest_ = 0xCBF29CE484222325u;
  std::uint64_t requests_ = 0;
};

constexpr std::size_t kVariables = 4;
constexpr char kRefEscape = 1;
constexpr char kAssign = 2;
// Longer texts and more of them say nothing new and only slow the search
// down: a text that refers to itself already plays a thousand times over.
constexpr std::size_t kMaxText = 32;
constexpr std::size_t kMaxSegments = 10;

struct Player {
  QueueToneGenerator generator;
  int waits = 0;
  console::TunePlayer player{generator, [this] { ++waits; }};
  std::array<Text, kVariables> variables;
};

// Codes 96 to 127 as the 32 below them, but not the three bytes of a
// reference after X, which name a variable. (Codes from 128 fold into
// 96..127, which would fold once more: they stay.)
Text upperCase(std::string_view text) {
  Text out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto code = static_cast<unsigned char>(text[i]);
    const char folded = static_cast<char>(code >= 96 && code < 128 ? code - 32 : code);
    out += folded;
    if (folded == 'X') {
      out += text.substr(i + 1, 3);
      i += 3;
    }
  }
  return out;
}

Text expand(std::string_view segment, Player& p) {
  Text out;
  for (std::size_t i = 0; i < segment.size() && out.size() < kMaxText; ++i) {
    if (segment[i] == kRefEscape && i + 1 < segment.size()) {
      out += p.player.stringRef(p.variables[static_cast<unsigned char>(segment[++i]) % kVariables]);
    } else {
      out += segment[i];
    }
  }
  return out;
}

void play(Player& p, const Text& music) {
  const std::uint64_t before = p.generator.requests();
  const int waitsBefore = p.waits;
  p.player.play(music);
  check(!p.generator.toneWithoutSilence());
  const bool sounded = p.generator.requests() != before;
  // Only a text with notes waits, once, and then until its last tone is over.
  check(p.waits - waitsBefore == (sounded ? 1 : 0));
  check(p.generator.waitingCount() == 0 && p.generator.ticksLeft() < 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> segments;
  for (std::size_t start = 0; start <= input.size() && segments.size() < kMaxSegments;) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    segments.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  Player asTyped;
  Player inCapitals;
  for (std::size_t s = 0; s < segments.size(); ++s) {
    std::string_view segment = segments[s];
    std::size_t assignTo = kVariables;
    if (s < kVariables) {
      assignTo = s;
    } else if (segment.size() >= 2 && segment[0] == kAssign) {
      assignTo = static_cast<unsigned char>(segment[1]) % kVariables;
      segment.remove_prefix(2);
    }
    const Text typed = expand(segment, asTyped);
    const Text capitals = upperCase(expand(segment, inCapitals));
    if (assignTo < kVariables) {
      asTyped.variables[assignTo] = typed;
      inCapitals.variables[assignTo] = capitals;
      continue;
    }
    play(asTyped, typed);
    play(inCapitals, capitals);
    check(asTyped.generator.digest() == inCapitals.generator.digest());
  }
  return 0;
}
