#include "console/tune_player.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace console {
namespace {

constexpr int kTempo = 120;  // quarter notes per minute
constexpr int kMinLength = 1;
constexpr int kMaxLength = 64;
constexpr int kTopOctave = 6;
constexpr char kBlank = ' ';
constexpr char kTextVariableMark = 3;
constexpr std::size_t kReferenceSize = 3;
// The game nests one level; deeper or endless self-references are cut off
// here so that no text can make play run forever.
constexpr std::size_t kMaxNesting = 8;
constexpr int kMaxReferencesPerPlay = 1024;
// Numbers above every valid argument stop growing here.
constexpr int kNumberCap = 100000;

// Octave 6 in whole hertz, C to B by semitones.
constexpr std::array<int, 12> kTopOctaveHertz = {4186, 4435, 4699, 4978, 5274, 5588,
                                                 5920, 6272, 6645, 7040, 7459, 7902};
// Semitone above C of the notes A to G.
constexpr std::array<int, 7> kNoteSemitone = {9, 11, 0, 2, 4, 5, 7};

// Halves the octave-6 value once per octave below it, rounding half up:
// the last bit shifted out is added back.
int frequencyOf(int semitone, int octave) {
  int hertz = kTopOctaveHertz[static_cast<std::size_t>(semitone)];
  int shift = kTopOctave - octave;
  if (shift == 0) return hertz;
  return (hertz >> shift) + ((hertz >> (shift - 1)) & 1);
}

// Lower-case letters, and every other code from 96 up, read as 32 below.
char folded(char c) {
  auto code = static_cast<unsigned char>(c);
  return static_cast<char>(code >= 96 ? code - 32 : code);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits, blanks before and between them skipped; none when no
// digit follows.
std::optional<int> readNumber(std::string_view& rest) {
  std::size_t i = 0;
  while (i < rest.size() && rest[i] == kBlank) ++i;
  if (i == rest.size() || !isDigit(rest[i])) {
    rest.remove_prefix(i);
    return std::nullopt;
  }
  int value = 0;
  for (; i < rest.size(); ++i) {
    if (rest[i] == kBlank) continue;
    if (!isDigit(rest[i])) break;
    value = std::min(value * 10 + (rest[i] - '0'), kNumberCap);
  }
  rest.remove_prefix(i);
  return value;
}

}  // namespace

TunePlayer::TunePlayer(ToneGenerator& generator, std::function<void()> beforeWait, std::function<void()> whileWaiting)
    : generator_(generator), beforeWait_(std::move(beforeWait)), whileWaiting_(std::move(whileWaiting)) {}

Text TunePlayer::stringRef(const Text& variable) {
  auto found = std::find(variables_.begin(), variables_.end(), &variable);
  auto handle = static_cast<std::size_t>(found - variables_.begin());
  if (found == variables_.end()) {
    if (handle > 0xFFFF) return {};  // no handle left: X then reads nothing
    variables_.push_back(&variable);
  }
  return {kTextVariableMark, static_cast<char>(handle & 0xFF), static_cast<char>(handle >> 8)};
}

const Text* TunePlayer::variableOf(std::string_view reference) const {
  if (reference[0] != kTextVariableMark) return nullptr;
  std::size_t handle = static_cast<unsigned char>(reference[1]) |
                       static_cast<std::size_t>(static_cast<unsigned char>(reference[2])) << 8;
  return handle < variables_.size() ? variables_[handle] : nullptr;
}

void TunePlayer::play(std::string_view music) {
  bool notesQueued = false;
  int references = 0;
  std::vector<std::string_view> putAside;  // the texts an X interrupted
  std::string_view rest = music;
  for (;;) {
    if (rest.empty()) {
      if (putAside.empty()) break;
      rest = putAside.back();
      putAside.pop_back();
      continue;
    }
    char command = folded(rest.front());
    rest.remove_prefix(1);
    if (command >= 'A' && command <= 'G') {
      playNote(kNoteSemitone[static_cast<std::size_t>(command - 'A')]);
      notesQueued = true;
    } else if (command == 'L') {
      auto length = readNumber(rest);
      if (length && *length >= kMinLength && *length <= kMaxLength) noteLength_ = *length;
    } else if (command == 'O') {
      auto octave = readNumber(rest);
      if (octave && *octave <= kTopOctave) octave_ = *octave;
    } else if (command == 'X') {
      if (rest.size() < kReferenceSize) break;  // a cut-off reference ends the text
      const Text* variable = variableOf(rest.substr(0, kReferenceSize));
      rest.remove_prefix(kReferenceSize);
      if (variable && putAside.size() < kMaxNesting && references < kMaxReferencesPerPlay) {
        ++references;
        putAside.push_back(rest);
        rest = *variable;
      }
    }
    // Blanks and every character that is no command are passed over.
  }
  if (notesQueued) waitForLastTone();
}

void TunePlayer::playNote(int semitone) {
  int whole = 96000 / (kTempo * noteLength_);
  int sounding = std::max(1, 7 * whole / 8);
  int silent = whole / 8;
  // Every unit of the note clock lasts one and a half ticks.
  generator_.tone(frequencyOf(semitone, octave_), sounding + sounding / 2);
  if (silent > 0) generator_.silence(silent + silent / 2);
}

void TunePlayer::waitForLastTone() {
  if (beforeWait_) beforeWait_();
  while (generator_.waitingCount() > 0 || generator_.ticksLeft() >= 2) {
    if (whileWaiting_) whileWaiting_();
    generator_.waitBriefly();
  }
}

}  // namespace console
