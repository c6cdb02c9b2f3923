#include "game/duel.h"

#include <string>
#include <vector>

#include "tests/game/game_fixture.h"
#include "tests/support/tunes.h"

namespace game {
namespace {

using console::silenceOf;
using console::toneOf;
using console::ToneRequest;

// The governor's letters (his blow, his guard) for the first bouts with the
// clock fixed at noon, worked out apart from the game code from the
// generator's rules: tt, gn, tg, tt, tn.
class Duel : public GameFixture {
 protected:
  Duel() {
    io.onPrompt([this](std::size_t) {
      lettersAtPrompt.push_back(game.state.enemyAttack + game.state.enemyDefence);
      clockReadsAtPrompt.push_back(io.clock.reads());
    });
  }

  int fight(std::initializer_list<std::string_view> lines) {
    startValues();
    return run(lines, [this] { fightGovernor(game); });
  }

  // The governor's letters after each bout, read at the next attack question.
  std::vector<std::string> boutLetters() const {
    std::vector<std::string> out;
    for (std::size_t i = 2; i < lettersAtPrompt.size(); i += 2) out.push_back(lettersAtPrompt[i]);
    return out;
  }

  std::vector<std::string> lettersAtPrompt;
  std::vector<int> clockReadsAtPrompt;
};

std::vector<ToneRequest> deathTune() {
  std::vector<ToneRequest> tune;
  for (int i = 0; i < 3; ++i) {
    tune.push_back(toneOf(294, 262));
    tune.push_back(silenceOf(37));
  }
  tune.push_back(toneOf(262, 525));
  tune.push_back(silenceOf(75));
  return tune;
}

// C D E F G A B in octaves 0 to 6, as sixteenth notes.
std::vector<ToneRequest> victoryTune() {
  std::vector<ToneRequest> tune;
  for (const auto& octave : console::testing::kNoteHertz) {
    for (int h : octave) {
      tune.push_back(toneOf(h, 64));
      tune.push_back(silenceOf(9));
    }
  }
  return tune;
}

TEST_F(Duel, ScreenAfterABout) {
  EXPECT_EQ(fight({"g", "t"}), 1);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("duel_after_bout")));
  EXPECT_EQ(game.state.attackOutcome, "Ты хорошо приложился"_cp866);
  EXPECT_EQ(game.state.defenceOutcome, "Ты отразил удар"_cp866);
  EXPECT_EQ(game.state.enemyHealth, 8);
  EXPECT_EQ(game.state.health, 10);
}

TEST_F(Duel, Victory) {
  EXPECT_EQ(fight({"g", "t", "g", "g", "t", "t", "g", "t", "g", "t"}), 0);
  EXPECT_EQ(boutLetters(), (std::vector<std::string>{"tt", "gn", "tg", "tt"}));
  EXPECT_EQ(game.state.enemyAttack + game.state.enemyDefence, "tn");
  EXPECT_EQ(game.state.enemyHealth, 0);
  EXPECT_EQ(game.state.health, 10);
  EXPECT_EQ(io.clock.reads(), 5);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("victory")));
  EXPECT_EQ(io.tones.requests(), victoryTune());
}

TEST_F(Duel, Death) {
  EXPECT_EQ(fight({"t", "g", "n", "t", "g", "g", "t", "n", "n", "g"}), 0);
  EXPECT_EQ(game.state.health, 0);
  EXPECT_EQ(game.state.enemyHealth, 10);
  EXPECT_TRUE(console::matchesGolden(screen(), golden("death")));
  EXPECT_EQ(io.tones.requests(), deathTune());
}

TEST_F(Duel, BothAtTwoEndsInDeath) {
  // Every blow of both sides lands; the player strikes and guards the same part.
  EXPECT_EQ(fight({"g", "g", "g", "t", "t", "g", "g", "g", "g", "g"}), 0);
  EXPECT_EQ(game.state.health, 0);
  EXPECT_EQ(game.state.enemyHealth, 0);
  EXPECT_EQ(textAt(screen(), 1, 30, 24), "Ты полёг смертью храбрых"_cp866);
  // The bout's texts stand; no victory screen cleared them.
  EXPECT_EQ(textAt(screen(), 2, 30, 12), "Туловище - t"_cp866);
  EXPECT_EQ(textAt(screen(), 23, 40, 17), "Здоровье врага 0 "_cp866);
  EXPECT_EQ(io.tones.requests(), deathTune());
}

TEST_F(Duel, VictoryShowsTheLastBoutBeforeClearing) {
  EXPECT_EQ(fight({"g", "t", "g", "g", "t", "t", "g", "t", "g", "t"}), 0);
  // The victory screen alone: every other cell is blank.
  int written = 0;
  for (const console::Cell& cell : screen().cells()) written += cell.ch != ' ';
  EXPECT_EQ(written, 10);  // "Ты выиграл!" without its blank
  EXPECT_EQ(textAt(screen(), 10, 35, 11), "Ты выиграл!"_cp866);
  EXPECT_TRUE(runHasColour(screen(), 10, 35, 11, 12));
}

TEST_F(Duel, WrongLettersRepeatOnlyTheirQuestion) {
  EXPECT_EQ(fight({"G", "word", "", "g", "x", "T", "t"}), 1);
  ASSERT_EQ(io.promptScreens().size(), 8u);
  const struct {
    int row, col;
  } asked[] = {{7, 27}, {7, 27}, {7, 27}, {7, 27}, {8, 28}, {8, 28}, {8, 28}, {7, 27}};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(promptScreen(i).cursorRow(), asked[i].row) << "line " << i;
    EXPECT_EQ(promptScreen(i).cursorCol(), asked[i].col) << "line " << i;
    // The governor draws once, after both answers.
    EXPECT_EQ(clockReadsAtPrompt[i], i < 7 ? 0 : 1) << "line " << i;
  }
  EXPECT_EQ(game.state.attackChoice, "g");
  EXPECT_EQ(game.state.defenceChoice, "t");
  EXPECT_EQ(textAt(screen(), 7, 1, 26), "Введите по чему вы бьёте? "_cp866);
  EXPECT_EQ(textAt(screen(), 8, 1, 27), "Введите ,что вы защищаете? "_cp866);
}

TEST_F(Duel, BlowsLandWhenTheLettersDiffer) {
  // For each of the player's letters g, t, n: "+" where the blow lands.
  struct Time {
    console::TimeOfDay clock;
    const char* letters;         // his blow and his guard in the first bout
    const char* playerAttacks;   // the player strikes at g, t, n
    const char* hisBlowAgainst;  // the player guards g, t, n
  };
  const Time times[] = {
      {{0, 0, 0, 0}, "nt", "+-+", "++-"},
      {{12, 0, 0, 0}, "tt", "+-+", "+-+"},
      {{6, 30, 15, 25}, "tg", "-++", "+-+"},
  };
  const char* const targets[] = {"g", "t", "n"};
  for (const Time& time : times) {
    for (std::size_t a = 0; a < 3; ++a) {
      for (std::size_t d = 0; d < 3; ++d) {
        const char* attack = targets[a];
        const char* defence = targets[d];
        console::ScriptedConsole scripted(time.clock);
        Io io2{scripted.screen, scripted.input, scripted.tunes, scripted.clock};
        Game duel(io2);
        setStartValues(duel.state);
        scripted.lines({attack, defence});
        EXPECT_EQ(scripted.runUntilStop([&] { fightGovernor(duel); }), 1);
        const std::string where = std::string(time.letters) + ", player " + attack + defence;
        ASSERT_EQ(duel.state.enemyAttack + duel.state.enemyDefence, time.letters) << where;
        const bool playerLands = time.playerAttacks[a] == '+';
        const bool governorLands = time.hisBlowAgainst[d] == '+';
        EXPECT_EQ(duel.state.enemyHealth, playerLands ? 8 : 10) << where;
        EXPECT_EQ(duel.state.health, governorLands ? 8 : 10) << where;
        EXPECT_EQ(duel.state.attackOutcome,
                  playerLands ? console::Text("Ты хорошо приложился"_cp866) : console::Text("Он отразил удар"_cp866))
            << where;
        EXPECT_EQ(duel.state.defenceOutcome,
                  governorLands ? console::Text("Он хорошо приложился"_cp866) : console::Text("Ты отразил удар"_cp866))
            << where;
        EXPECT_EQ(textAt(scripted.screen, 7, 40, 19),
                  console::Text("Он ударил тебя по "_cp866) + std::string(1, time.letters[0]))
            << where;
        EXPECT_EQ(textAt(scripted.screen, 8, 40, 12),
                  console::Text("Он защитил "_cp866) + std::string(1, time.letters[1]))
            << where;
      }
    }
  }
}

TEST_F(Duel, HidingStepOverwritesTheOldOutcomes) {
  // The second bout's shorter messages leave nothing of the first ones.
  EXPECT_EQ(fight({"g", "g", "g", "g"}), 1);
  EXPECT_EQ(boutLetters(), (std::vector<std::string>{"tt", "gn"}));
  EXPECT_EQ(textAt(screen(), 10, 1, 20), "Ты хорошо приложился"_cp866);
  EXPECT_EQ(textAt(screen(), 11, 1, 20), console::Text("Ты отразил удар"_cp866) + std::string(5, 'w'));
  EXPECT_TRUE(runHasColour(screen(), 11, 16, 5, 0));
}

}  // namespace
}  // namespace game
