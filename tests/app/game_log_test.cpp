/*
 * Checks the pieces of the game's log lines: the ending derived from the final state together with
 * the exit status and failure flag, the address taken from a connection string, and the finished
 * start and end lines.
 */
#include "app/game_log.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(GameLog, TheEndingFollowsTheStateTheGameStoppedIn) {
  struct Case {
    const char* what;
    void (*set)(game::GameState&);
    int status;
    bool failed;
    Ending ending;
  };
  // The order of precedence shows in the last rows: with status 1 an answered "y" is still a
  // hang-up, and the failure flag makes it an error. Hunger ends the game from 151 on, not at 150.
  const Case cases[] = {
      {"the governor beaten", [](game::GameState& s) { s.enemyHealth = 0, s.tune = "CDEFGAB"; }, 0, false,
       Ending::Victory},
      {"the player fallen", [](game::GameState& s) { s.health = 0, s.enemyHealth = 4; }, 0, false, Ending::Death},
      {"starved", [](game::GameState& s) { s.hunger = 151; }, 0, false, Ending::Starvation},
      {"at the limit, not past it", [](game::GameState& s) { s.hunger = 150; }, 0, false, Ending::Interrupt},
      {"left with y", [](game::GameState& s) { s.exitAnswer = "y"; }, 0, false, Ending::Quit},
      {"left from the menu", [](game::GameState& s) { s.menuChoice = "e"; }, 0, false, Ending::Quit},
      {"Ctrl+C", [](game::GameState&) {}, 0, false, Ending::Interrupt},
      {"the input gone", [](game::GameState& s) { s.exitAnswer = "y"; }, 1, false, Ending::Hangup},
      {"a failure", [](game::GameState&) {}, 1, true, Ending::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::GameState state;
    // The player is alive unless the case says otherwise; the setter runs afterwards and may put
    // health back to 0.
    state.health = 10;
    c.set(state);
    EXPECT_EQ(endingOf(state, c.status, c.failed), c.ending);
  }
}

TEST(GameLog, TheAddressIsTheFirstFieldOfTheConnectionOnlyWhenItIsOne) {
  struct Case {
    const char* connection;
    const char* address;
  };
  // A first field with foreign characters is replaced by "-" as a whole, not trimmed to its valid
  // beginning, so it cannot add text or a line to the log.
  const Case cases[] = {
      {"203.0.113.7 51234 192.0.2.1 22", "203.0.113.7"},
      {"2001:db8::5 40000 2001:db8::1 22", "2001:db8::5"},
      {nullptr, "-"},
      {"", "-"},
      {"1.2.3.4;rm 1 2 3", "-"},
      {"evil\nline 1 2 3", "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sourceAddress(c.connection), c.address) << (c.connection ? c.connection : "(unset)");
  }
}

TEST(GameLog, LinesSayWhoFromWhereHowItEndedMovesAndTime) {
  EXPECT_EQ(startLine("play", "203.0.113.7"), "game start: account=play from=203.0.113.7");
  // 62.4 seconds are printed as 62s, which rounding and truncation would both give.
  EXPECT_EQ(endLine("play", "203.0.113.7", Ending::Starvation, 151, 62.4),
            "game end: account=play from=203.0.113.7 ending=starvation moves=151 duration=62s");
}

}  // namespace
}  // namespace app
