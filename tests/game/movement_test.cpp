/*
 * Checks the four step functions against the map as drawn: walls refuse, doors are entered
 * sideways and left only sideways, and the screen edges hold the player. Each try puts the player
 * on a cell, runs one step and classifies it from the returned result and the position afterwards.
 * The sweep derives its expectations from a copy of the drawn village, while the other tests pin
 * single cells, the cursor and colour effects, and a walk out of the start house.
 */
#include "game/movement.h"

#include <map>
#include <sstream>

#include "game/village_map.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// Made is a step that returns Continue. The other two return something else and differ in whether
// the player's position changed.
enum class Outcome { Made, Refused, DoorEntry };

struct Move {
  char letter;
  StepResult (*run)(Game&);
  int dRow;
  int dCol;
};
// Tests pick moves by index (0 up, 1 right, 2 down, 3 left), so the order must stay.
const Move kMoves[] = {{'w', moveUp, -1, 0}, {'d', moveRight, 0, 1}, {'s', moveDown, 1, 0}, {'a', moveLeft, 0, -1}};

// Walls and doors are read off the drawn map, not from the House table.
class Movement : public GameFixture {
 protected:
  void SetUp() override {
    startValues();
    drawMap(game);
    // A copy, so that whatever later steps do to the live screen cannot change the walls and doors
    // read from it.
    village = screen();
  }

  bool wall(int row, int col) const { return village.at(row, col).ch == '#'; }
  bool door(int row, int col) const { return village.at(row, col).ch == '\\'; }
  bool onScreen(int row, int col) const { return row >= 1 && row <= 25 && col >= 1 && col <= 80; }

  Outcome tryMove(const Move& move, int row, int col) {
    game.state.playerRow = static_cast<float>(row);
    game.state.playerCol = static_cast<float>(col);
    StepResult result = move.run(game);
    bool stayed = game.state.playerRow == static_cast<float>(row) && game.state.playerCol == static_cast<float>(col);
    // The result is tested before the position: a step up from row 2 returns Continue without
    // moving and must still count as Made.
    if (result == StepResult::Continue) return Outcome::Made;
    return stayed ? Outcome::Refused : Outcome::DoorEntry;
  }

  console::Screen village;
};

TEST_F(Movement, SweepOverEveryReachableCell) {
  std::map<char, int> refused;
  std::map<char, int> doorEntries;
  for (int row = 2; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (wall(row, col)) continue;  // the player never stands in a wall
      for (const Move& move : kMoves) {
        const int toRow = row + move.dRow;
        const int toCol = col + move.dCol;
        std::ostringstream where;
        where << move.letter << " from (" << row << ", " << col << ")";
        // The player is placed anew for each try, so no cell depends on where the previous step
        // ended.
        Outcome outcome = tryMove(move, row, col);
        if (!onScreen(toRow, toCol)) {
          // Over an edge: the top keeps the player on row 2, the others refuse.
          if (toRow == 1) {
            EXPECT_EQ(outcome, Outcome::Made) << where.str();
            EXPECT_EQ(game.state.playerRow, 2) << where.str();
          } else {
            EXPECT_EQ(outcome, Outcome::Refused) << where.str();
          }
          continue;
        }
        // Row 1 is on the screen but closed to the player: up from row 2 succeeds and leaves the
        // row at 2.
        if (toRow == 1) {
          EXPECT_EQ(outcome, Outcome::Made) << where.str();
          EXPECT_EQ(game.state.playerRow, 2) << where.str();
          continue;
        }
        const bool upOrDown = move.dCol == 0;
        Outcome expected = Outcome::Made;
        // A wall wins over everything else, then a door under the player blocks up and down. With
        // the start house's door at (4, 8), d from (4, 7) is a door entry, w from (4, 8) is
        // refused and d from (4, 8) is an ordinary step.
        if (wall(toRow, toCol) || (door(row, col) && upOrDown)) {
          expected = Outcome::Refused;
        } else if (door(toRow, toCol) && !upOrDown) {
          expected = Outcome::DoorEntry;
        }
        EXPECT_EQ(outcome, expected) << where.str();
        // Refusals at the screen edges never get here, so the totals below count only walls and
        // doors.
        if (outcome == Outcome::Refused) ++refused[move.letter];
        if (outcome == Outcome::DoorEntry) ++doorEntries[move.letter];
        if (outcome != Outcome::Refused) {
          EXPECT_EQ(game.state.playerRow, toRow) << where.str();
          EXPECT_EQ(game.state.playerCol, toCol) << where.str();
        }
      }
    }
  }
  // The expectations above come from the drawing itself, so a wall or door missing from it could
  // go unnoticed there. These fixed totals catch such a change.
  EXPECT_EQ(refused['w'], 69);
  EXPECT_EQ(refused['d'], 19);
  EXPECT_EQ(refused['s'], 59);
  EXPECT_EQ(refused['a'], 19);
  EXPECT_EQ(doorEntries['d'], 3);
  EXPECT_EQ(doorEntries['a'], 3);
  EXPECT_EQ(doorEntries['w'] + doorEntries['s'], 0);
}

TEST_F(Movement, MadeMovePlacesTheCursorInGreen) {
  // A colour other than green, so that the 2 found afterwards must come from the step.
  io.screen.setColor(7);
  EXPECT_EQ(tryMove(kMoves[2], 10, 10), Outcome::Made);
  EXPECT_EQ(screen().cursorRow(), 11);
  EXPECT_EQ(screen().cursorCol(), 10);
  EXPECT_EQ(console::foregroundOf(screen().attribute()), 2);
}

TEST_F(Movement, RefusedAndDoorMovesTouchNoConsole) {
  // Marks the console with a colour and a cursor cell that no case below starts from or aims at,
  // so any write by a step would show.
  io.screen.setColor(7);
  io.screen.locate(20, 20);
  const struct {
    const char* what;
    const Move& move;
    int row, col;
    Outcome outcome;
  } cases[] = {
      {"s into the bottom wall of the start house", kMoves[2], 5, 6, Outcome::Refused},
      {"w on a door", kMoves[0], 4, 8, Outcome::Refused},
      {"d onto the start house's door", kMoves[1], 4, 7, Outcome::DoorEntry},
      {"a onto house 1's door", kMoves[3], 4, 60, Outcome::DoorEntry},
      {"a beside house 1's door", kMoves[3], 3, 60, Outcome::Refused},
      {"s from row 25", kMoves[2], 25, 40, Outcome::Refused},
      {"d from column 80", kMoves[1], 12, 80, Outcome::Refused},
      {"a from column 1", kMoves[3], 12, 1, Outcome::Refused},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tryMove(c.move, c.row, c.col), c.outcome) << c.what;
    EXPECT_EQ(screen().cursorRow(), 20) << c.what;
    EXPECT_EQ(screen().cursorCol(), 20) << c.what;
    EXPECT_EQ(console::foregroundOf(screen().attribute()), 7) << c.what;
  }
}

// From the start cell out of the house, as a player walks it.
TEST_F(Movement, WayOutOfTheStartHouse) {
  const struct {
    char letter;
    Outcome outcome;
    // The position after the step, which is also where the next one starts.
    int row, col;
  } steps[] = {
      {'s', Outcome::Refused, 5, 6}, {'w', Outcome::Made, 4, 6},      {'w', Outcome::Refused, 4, 6},
      {'d', Outcome::Made, 4, 7},    {'d', Outcome::DoorEntry, 4, 8}, {'w', Outcome::Refused, 4, 8},
      {'s', Outcome::Refused, 4, 8}, {'d', Outcome::Made, 4, 9},      {'a', Outcome::DoorEntry, 4, 8},
      {'a', Outcome::Made, 4, 7},
  };
  int row = 5;
  int col = 6;
  for (const auto& step : steps) {
    const Move* move = nullptr;
    for (const Move& m : kMoves) {
      // Every letter in the steps must be in kMoves, since the pointer is used below without a
      // test.
      if (m.letter == step.letter) move = &m;
    }
    std::ostringstream where;
    where << step.letter << " from (" << row << ", " << col << ")";
    EXPECT_EQ(tryMove(*move, row, col), step.outcome) << where.str();
    row = static_cast<int>(game.state.playerRow);
    col = static_cast<int>(game.state.playerCol);
    EXPECT_EQ(row, step.row) << where.str();
    EXPECT_EQ(col, step.col) << where.str();
  }
}

TEST_F(Movement, RowsBelowTheMapAreOpenGround) {
  EXPECT_EQ(tryMove(kMoves[2], 22, 30), Outcome::Made);  // off the lake onto the status row
  EXPECT_EQ(tryMove(kMoves[2], 23, 30), Outcome::Made);
  EXPECT_EQ(tryMove(kMoves[2], 24, 30), Outcome::Made);
  // Read before the next try, which overwrites the position: three steps down lead from row 22 to
  // 25, the last row.
  EXPECT_EQ(game.state.playerRow, 25);
  EXPECT_EQ(tryMove(kMoves[2], 25, 30), Outcome::Refused);
  EXPECT_EQ(tryMove(kMoves[0], 25, 30), Outcome::Made);
  EXPECT_EQ(game.state.playerRow, 24);
}

}  // namespace
}  // namespace game
