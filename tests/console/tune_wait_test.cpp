// When play returns: after the last tone of its text has sounded, while the
// silence after it still runs.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/tune_player.h"
#include "tests/support/recording_tone_generator.h"

namespace console {
namespace {

// Works through its requests one tick per waitBriefly, on simulated time.
class SimulatedToneGenerator final : public ToneGenerator {
 public:
  void tone(int hertz, int ticks) override { queue_.push_back({hertz, ticks}); }
  void silence(int ticks) override { queue_.push_back({0, ticks}); }
  // Counts the tones behind the request in progress; silences are left out, and so is the front
  // entry, whose remaining time ticksLeft gives.
  int waitingCount() override {
    int tones = 0;
    for (std::size_t i = 1; i < queue_.size(); ++i) tones += queue_[i].hertz != 0;
    return tones;
  }
  // Reads 0 during a silence as well as on an empty queue, so it cannot show by itself that
  // everything has been played.
  int ticksLeft() override { return !queue_.empty() && queue_.front().hertz != 0 ? queue_.front().ticks : 0; }
  // Time advances even when nothing is queued, so an elapsed of 0 proves that play never waited.
  void waitBriefly() override {
    ++elapsed;
    if (!queue_.empty() && --queue_.front().ticks == 0) queue_.pop_front();
  }

  const std::deque<ToneRequest>& queue() const { return queue_; }
  int elapsed = 0;

 private:
  std::deque<ToneRequest> queue_;  // the front one is in progress
};

class TuneWaitTest : public ::testing::Test {
 protected:
  SimulatedToneGenerator generator;
  int beforeWaitCalls = 0;
  int elapsedAtBeforeWait = -1;
  std::vector<int> elapsedWhileWaiting;
  TunePlayer player{generator,
                    [this] {
                      ++beforeWaitCalls;
                      elapsedAtBeforeWait = generator.elapsed;
                    },
                    [this] { elapsedWhileWaiting.push_back(generator.elapsed); }};
};

// The console keeps up with the terminal before every brief wait, not only
// once per play: a return from a stop in the middle of a long note repaints
// within a tick.
TEST_F(TuneWaitTest, KeepsUpBeforeEveryBriefWait) {
  player.play("C");
  ASSERT_EQ(elapsedWhileWaiting.size(), static_cast<std::size_t>(generator.elapsed));
  for (std::size_t i = 0; i < elapsedWhileWaiting.size(); ++i) EXPECT_EQ(elapsedWhileWaiting[i], static_cast<int>(i));
}

// The tone lasts 262 ticks and play returns with one of them left, hence 261 elapsed and both
// requests still queued.
TEST_F(TuneWaitTest, ReturnsWhenTheLastToneHasUnderTwoTicksLeft) {
  player.play("C");  // tone 262, silence 37
  EXPECT_EQ(generator.elapsed, 261);
  ASSERT_EQ(generator.queue().size(), 2u) << "the silence is still to run";
  EXPECT_EQ(generator.queue().front().ticks, 1);
  EXPECT_EQ(beforeWaitCalls, 1);
  EXPECT_EQ(elapsedAtBeforeWait, 0) << "beforeWait runs before the wait";
}

// During the silence after C, ticksLeft is 0 while waitingCount is still 2, so the wait must look
// at both. Two full notes of 299 ticks and 261 of the last give 859.
TEST_F(TuneWaitTest, WaitsThroughTheSilencesBetweenNotes) {
  Text tune = "CD";
  player.play("X" + player.stringRef(tune) + "E");
  EXPECT_EQ(generator.elapsed, (262 + 37) * 2 + 261);
  EXPECT_EQ(beforeWaitCalls, 1);
}

TEST_F(TuneWaitTest, NextPlayQueuesBehindTheSilenceStillRunning) {
  player.play("C");
  player.play("D");
  // The first play returns at 261. The second waits out the last tick of C, 37 of silence and 261
  // of D, which makes 560.
  EXPECT_EQ(generator.elapsed, 262 + 37 + 261);
}

TEST_F(TuneWaitTest, TextsWithoutNotesReturnAtOnce) {
  // One player and generator run through all the texts, so a single wait or callback would fail
  // every later text too.
  for (const char* text : {"", "L16", "O 0", "  ", "X", "?"}) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    player.play(text);
    EXPECT_EQ(generator.elapsed, 0);
    EXPECT_EQ(beforeWaitCalls, 0);
  }
}

}  // namespace
}  // namespace console
