#pragma once
// Known answers about tunes, shared by the tests and the fuzz targets.

#include <array>
#include <string>
#include <vector>

#include "console/tune_player.h"
#include "tests/support/recording_tone_generator.h"

namespace console::testing {

// The notes C D E F G A B of octaves 0 to 6, in whole hertz.
inline constexpr std::array<std::array<int, 7>, 7> kNoteHertz = {{
    {65, 73, 82, 87, 98, 110, 123},
    {131, 147, 165, 175, 196, 220, 247},
    {262, 294, 330, 349, 392, 440, 494},
    {523, 587, 659, 699, 784, 880, 988},
    {1047, 1175, 1319, 1397, 1568, 1760, 1976},
    {2093, 2350, 2637, 2794, 3136, 3520, 3951},
    {4186, 4699, 5274, 5588, 6272, 7040, 7902},
}};

// The plays of an ending tune as the game makes them: victory, the scale in
// sixteenths octave by octave; death, three quarters and a half.
inline void playEnding(TunePlayer& player, bool victory) {
  Text tune;
  if (victory) {
    tune = "CDEFGAB";
    player.play("L16");
    for (int octave = 0; octave <= 6; ++octave) {
      player.play("O " + std::to_string(octave));
      player.play("X" + player.stringRef(tune));
    }
    return;
  }
  tune = "ddd";
  player.play("l4");
  player.play("o 2");
  player.play("x" + player.stringRef(tune));
  tune = "c";
  player.play("l2");
  player.play("o 2");
  player.play("x" + player.stringRef(tune));
}

// The requests of the victory tune.
inline std::vector<ToneRequest> victoryRequests() {
  RecordingToneGenerator generator;
  TunePlayer player(generator);
  playEnding(player, true);
  return generator.requests();
}

}  // namespace console::testing
