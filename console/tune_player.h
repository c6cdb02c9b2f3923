#pragma once
// The music-text player: note length, octave and text references, over a
// tone generator. Settings persist from one play to the next.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/tone_generator.h"

namespace console {

class TunePlayer {
 public:
  // beforeWait runs once before play waits for its notes to sound: the
  // console brings the terminal up to date there. whileWaiting runs before
  // every brief wait after that, where the console keeps up with what the
  // terminal went through (a return from a stop repaints at once).
  explicit TunePlayer(ToneGenerator& generator, std::function<void()> beforeWait = {},
                      std::function<void()> whileWaiting = {});

  // Parses and plays the text; returns once its last tone has sounded.
  // Characters it cannot read are passed over.
  void play(std::string_view music);
  // Three characters that, after X, make play sound what the variable holds
  // at that moment. The variable must outlive every play that refers to it.
  Text stringRef(const Text& variable);

 private:
  const Text* variableOf(std::string_view reference) const;
  void playNote(int semitone);
  void waitForLastTone();

  ToneGenerator& generator_;
  std::function<void()> beforeWait_;
  std::function<void()> whileWaiting_;
  std::vector<const Text*> variables_;
  int noteLength_ = 4;
  int octave_ = 4;
};

}  // namespace console
