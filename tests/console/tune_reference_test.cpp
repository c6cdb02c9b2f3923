// Text references after X, and texts the player cannot read: it passes
// over what it does not understand and always comes back.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/tune_player.h"
#include "tests/support/recording_tone_generator.h"

namespace console {
namespace {

// The player is built without a callback here; these tests look only at what is requested, not at
// when play returns.
class TuneReferenceTest : public ::testing::Test {
 protected:
  // The requests of one quarter note of octave 4 at the given frequency.
  static std::vector<ToneRequest> quarters(std::initializer_list<int> hertz) {
    std::vector<ToneRequest> requests;
    for (int h : hertz) {
      // A new player starts with quarter notes, hence 262 ticks of tone and 37 of silence; a text
      // that changes the length would not match.
      requests.push_back(toneOf(h, 262));
      requests.push_back(silenceOf(37));
    }
    return requests;
  }

  RecordingToneGenerator generator;
  TunePlayer player{generator};
};

constexpr int kC = 1047, kD = 1175, kE = 1319, kF = 1397;

// A reference is three bytes, the mark 0x03 and a two-byte handle. Both variables are empty, so
// differing references show that a handle belongs to the variable and not to its contents.
TEST_F(TuneReferenceTest, ReferenceIsMarkThenHandleLowByteFirst) {
  Text first, second;
  Text ref = player.stringRef(first);
  ASSERT_EQ(ref.size(), 3u);
  EXPECT_EQ(ref[0], '\x03');
  EXPECT_EQ(player.stringRef(first), ref) << "one variable, one handle";
  Text other = player.stringRef(second);
  EXPECT_EQ(other[0], '\x03');
  EXPECT_NE(other, ref);
}

// The references nest two deep: the played text enters outer, and outer enters inner after its C.
// Each level must resume where it left off, which gives C, D, E, F.
TEST_F(TuneReferenceTest, ReferencedTextPlaysInPlaceThenTheRestGoesOn) {
  Text inner = "D";
  Text outer = "CX" + player.stringRef(inner) + "E";
  player.play("X" + player.stringRef(outer) + "F");
  EXPECT_EQ(generator.requests(), quarters({kC, kD, kE, kF}));
}

TEST_F(TuneReferenceTest, ReferencePlaysWhatTheVariableHoldsWhenPlayed) {
  Text tune = "CDEFGAB";
  Text command = "X" + player.stringRef(tune);
  player.play(command);
  // Seven notes, each a tone and a silence, make 14 requests.
  EXPECT_EQ(generator.requests().size(), 14u);
  generator.clear();
  tune = "c";
  player.play(command);
  EXPECT_EQ(generator.requests(), quarters({kC}));
}

// The handle's bytes come straight after X: they are neither folded to
// capitals nor skipped as blanks, whatever their values.
TEST_F(TuneReferenceTest, HandleBytesAreReadAsTheyStand) {
  std::deque<Text> variables(0x2062, "D");  // handles 0 to 0x2061
  // Handles are given out in order of first use, so walking the deque from the front makes each
  // index equal its handle. The test relies on that to pick handles by their bytes.
  for (const auto& v : variables) player.stringRef(v);
  variables[0x0020] = "C";  // low byte ' ', high byte 0
  variables[0x2061] = "E";  // low byte 'a', high byte ' '
  // Folding 'a' to 'A' would turn 0x2061 into 0x2041, which holds "D", and skipping a blank would
  // shift the bytes that follow. Either way the result would not be C, E.
  player.play("X" + player.stringRef(variables[0x0020]) + "X" + player.stringRef(variables[0x2061]));
  EXPECT_EQ(generator.requests(), quarters({kC, kE}));
}

// Each level sounds one C and then enters itself, so the number of notes equals the depth reached.
// More than one shows that the reference is followed, and under 100 that it is cut off.
TEST_F(TuneReferenceTest, SelfReferenceEndsAfterABoundedDepth) {
  Text loop = "C";
  loop += "X" + player.stringRef(loop);
  player.play(loop);
  auto notes = generator.requests().size() / 2;
  EXPECT_GT(notes, 1u);
  EXPECT_LT(notes, 100u);
}

TEST_F(TuneReferenceTest, DoublingSelfReferenceStillComesBack) {
  Text loop;
  Text ref = "X" + player.stringRef(loop);
  // With 50 references per level the work multiplies by 50 at each depth: three levels already
  // make 125,000 visits. A limit on depth alone would therefore not keep this short.
  for (int i = 0; i < 50; ++i) loop += ref;
  loop += "C";
  player.play(loop);
  EXPECT_FALSE(generator.requests().empty());
  EXPECT_LT(generator.requests().size(), 100000u);
}

TEST_F(TuneReferenceTest, UnreadableTextsPlayWhatTheyCanAndKeepSettings) {
  Text known = "D";
  Text ref = player.stringRef(known);  // handle 0
  struct Case {
    std::string text;
    std::vector<ToneRequest> expected;
  };
  // Texts holding a zero byte are given with their length, since a plain literal would end there.
  // The E is added separately because "\x00E" would be read as the single byte 0x0E.
  const Case cases[] = {
      {"C?Z9#C", quarters({kC, kC})},
      {"O7C", quarters({kC})},
      {"O99999999999999999999C", quarters({kC})},
      {"L0C", quarters({kC})},
      {"L65C", quarters({kC})},
      {"LOC", quarters({kC})},
      {"CL", quarters({kC})},
      {"X", {}},
      {"CX\x03", quarters({kC})},
      {std::string("X\x04\x00\x00", 4) + "E", quarters({kE})},
      {std::string("X\x03\x07\x00", 4) + "E", quarters({kE})},
      {"X" + ref + "E", quarters({kD, kE})},
      {std::string("C\x00\xff\x80", 4) + "E", quarters({kC, kE})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    generator.clear();
    // One player serves all cases, so a setting wrongly taken from "O7" or "L65" would show in the
    // C that follows and in later cases too.
    player.play(c.text);
    player.play("C");
    auto expected = c.expected;
    for (const auto& r : quarters({kC})) expected.push_back(r);
    EXPECT_EQ(generator.requests(), expected) << "the last note shows the settings left behind";
  }
}

}  // namespace
}  // namespace console
