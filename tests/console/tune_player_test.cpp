// The tune player's requests to the generator: the game's two tunes, the
// frequency rule, note timings and how settings and letters are read.

#include "console/tune_player.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/recording_tone_generator.h"
#include "tests/support/tunes.h"

namespace console {
namespace {

using testing::kNoteHertz;
using testing::playEnding;

// The text the game builds for an octave: a blank in the sign's place.
std::string octaveText(int octave) { return " " + std::to_string(octave); }

// Drops the silences, which carry 0 hertz, so that pitches can be compared without the note
// timings.
std::vector<int> hertzOf(const std::vector<ToneRequest>& requests) {
  std::vector<int> hertz;
  for (const auto& request : requests) {
    if (request.hertz != 0) hertz.push_back(request.hertz);
  }
  return hertz;
}

// The generator is declared before the player because members are built in that order and the
// player is given the generator. The callback counts how often the player announces a wait.
class TunePlayerTest : public ::testing::Test {
 protected:
  RecordingToneGenerator generator;
  int beforeWaitCalls = 0;
  TunePlayer player{generator, [this] { ++beforeWaitCalls; }};
};

// L16 is set once and holds for the calls that follow. Each octave takes two: one sets the octave,
// the other plays the text that stringRef points to, so tune has to outlive the loop. That makes
// 49 notes, each a tone and a silence, and 7 callbacks, as the setting calls sound nothing.
TEST_F(TunePlayerTest, VictoryTuneRisesThroughAllOctavesInSixteenths) {
  Text tune = "CDEFGAB";
  player.play("L16");
  for (int octave = 0; octave <= 6; ++octave) {
    player.play("O" + octaveText(octave));
    player.play("X" + player.stringRef(tune));
  }

  std::vector<ToneRequest> expected;
  for (const auto& octave : kNoteHertz) {
    for (int hertz : octave) {
      expected.push_back(toneOf(hertz, 64));
      expected.push_back(silenceOf(9));
    }
  }
  EXPECT_EQ(generator.requests(), expected);
  EXPECT_EQ(beforeWaitCalls, 7);  // once per play that sounded notes
}

TEST_F(TunePlayerTest, DeathTuneIsThreeQuartersAndAHalfInOctaveTwo) {
  playEnding(player, false);

  // The first number is the pitch in hertz, the second the ticks: 262 is the length of a quarter
  // in the first three tones and the pitch of the last.
  std::vector<ToneRequest> expected = {
      toneOf(294, 262), silenceOf(37), toneOf(294, 262), silenceOf(37),
      toneOf(294, 262), silenceOf(37), toneOf(262, 525), silenceOf(75),
  };
  EXPECT_EQ(generator.requests(), expected);
}

// C is 1047 hertz in octave 4 and 262 two octaves below, a quarter of it rounded.
TEST_F(TunePlayerTest, EachOctaveHalvesTheTopOctaveRoundingHalfUp) {
  for (int octave = 0; octave <= 6; ++octave) {
    SCOPED_TRACE("octave " + std::to_string(octave));
    generator.clear();
    player.play("O" + std::to_string(octave) + "CDEFGAB");
    auto expected = kNoteHertz[static_cast<std::size_t>(octave)];
    EXPECT_EQ(hertzOf(generator.requests()), std::vector<int>(expected.begin(), expected.end()));
  }
}

// The divisions drop the remainder at each step. For length 16, d is 50: the sounding part is 350
// / 8 = 43 and lasts 43 + 21 = 64, the silent part is 6 and lasts 6 + 3 = 9.
TEST_F(TunePlayerTest, NoteLengthSetsToneAndSilenceTicks) {
  struct Case {
    int length;
    int toneTicks;
    int silenceTicks;
  };
  // d = 800 / length; 7d/8 sounds, d/8 is silent, each part p lasts p + p/2.
  const Case cases[] = {
      {1, 1050, 150}, {2, 525, 75}, {4, 262, 37}, {8, 130, 18}, {16, 64, 9}, {32, 31, 4}, {64, 15, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("L" + std::to_string(c.length));
    generator.clear();
    player.play("L" + std::to_string(c.length) + "O2C");
    std::vector<ToneRequest> expected = {toneOf(262, c.toneTicks), silenceOf(c.silenceTicks)};
    EXPECT_EQ(generator.requests(), expected);
  }
}

// The defaults of a player that was given no settings.
TEST_F(TunePlayerTest, StartsInOctaveFourWithQuarterNotes) {
  player.play("C");
  std::vector<ToneRequest> expected = {toneOf(1047, 262), silenceOf(37)};
  EXPECT_EQ(generator.requests(), expected);
}

// Without a note there is no request, no callback and no wait. The length and octave then apply to
// two separate calls, each with its own callback.
TEST_F(TunePlayerTest, SettingsAloneSoundNothingAndLastIntoLaterCalls) {
  player.play("L16");
  player.play("O 0");
  EXPECT_TRUE(generator.requests().empty());
  EXPECT_EQ(beforeWaitCalls, 0);
  EXPECT_EQ(generator.waits(), 0);

  player.play("G");
  player.play("A");
  std::vector<ToneRequest> expected = {toneOf(98, 64), silenceOf(9), toneOf(110, 64), silenceOf(9)};
  EXPECT_EQ(generator.requests(), expected);
  EXPECT_EQ(beforeWaitCalls, 2);
}

// Blanks are skipped even inside a number, so "1 6" reads as 16.
TEST(TunePlayerReadingTest, LowerCaseAndBlanksReadAsTheSameCommands) {
  struct Case {
    const char* text;
    const char* same;
  };
  const Case cases[] = {
      {"cdefgab", "CDEFGAB"},        {"l8o3c", "L8O3C"},     {"o 2 d", "O2D"},
      {"  L 1 6 O  5 E ", "L16O5E"}, {"l1 6o2 g", "L16O2G"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" against \"" + c.same + "\"");
    RecordingToneGenerator read, reference;
    TunePlayer(read).play(c.text);
    TunePlayer(reference).play(c.same);
    // Two silent players would also agree, so the reference must have sounded something.
    EXPECT_FALSE(reference.requests().empty());
    EXPECT_EQ(read.requests(), reference.requests());
  }
}

}  // namespace
}  // namespace console
