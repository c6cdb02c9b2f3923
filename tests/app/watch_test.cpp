// What a watcher reads: a recording followed while it is written, its
// game's liveness by the lock, and the list of games.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/asciicast.h"
#include "app/game_list.h"
#include "app/game_recorder.h"
#include "app/recording_follower.h"
#include "console/cp866.h"
#include "tests/support/golden_screen.h"

namespace app {
namespace {

using namespace console::literals;

// A fresh directory for one test. Declared first in each test, it is destroyed last, after the
// recorder and follower that use files in it.
class Folder {
 public:
  Folder() {
    // mkdtemp overwrites the X's with the name it picked, so it needs a writable array, not a
    // string literal.
    char name[] = "/tmp/leso-watch-XXXXXX";
    path = mkdtemp(name);
  }
  ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

// A short write counts as a failure too. ASSERT_EQ needs a void function and leaves just this
// helper, so the test goes on after it.
void append(int fd, const std::string& text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// The recorder creates the file and holds its lock, while the follower opens the same path by
// itself. The first update already has something to read, because the account comes from what
// create wrote.
TEST(RecordingFollower, ReadsWholeLinesAsTheyComeAndKnowsWhenTheGameEnds) {
  Folder folder;
  const std::string path = folder.path + "/game.cast";
  std::string error;
  auto recorder = GameRecorder::create(path, "play", error);
  ASSERT_TRUE(recorder) << error;
  auto follower = RecordingFollower::open(path);
  ASSERT_TRUE(follower);
  EXPECT_TRUE(follower->update());
  EXPECT_TRUE(follower->valid());
  EXPECT_EQ(follower->account(), "play");
  EXPECT_TRUE(follower->live());

  // A line cut in the middle counts only once its end is there.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  // The first ten bytes carry no line end, so update reports nothing new and the name stays empty.
  // The follower must keep those bytes: the next write brings the rest of this line plus a whole
  // second one, and a single update takes in both.
  const std::string marker = asciicast::eventLine(1, 'm', "name Вася") + "\n";
  append(fd, marker.substr(0, 10));
  EXPECT_FALSE(follower->update());
  EXPECT_EQ(follower->name(), "");
  append(fd, marker.substr(10) + asciicast::eventLine(2, 'm', "moves 7") + "\n");
  EXPECT_TRUE(follower->update());
  EXPECT_EQ(follower->name(), "Вася");
  EXPECT_EQ(follower->moves(), 7);
  close(fd);

  recorder.reset();  // the game's end lets its lock go
  EXPECT_FALSE(follower->live());
}

// Opening succeeds for a plain file whatever it holds; validity is known after update has read the
// first line. A missing path or a folder gives no follower at all.
TEST(RecordingFollower, AFileThatIsNoRecordingIsNotValid) {
  Folder folder;
  const std::string path = folder.path + "/other.cast";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  append(fd, "not a header\n[1, \"o\", \"x\"]\n");
  close(fd);
  auto follower = RecordingFollower::open(path);
  ASSERT_TRUE(follower);
  follower->update();
  EXPECT_FALSE(follower->valid());
  EXPECT_FALSE(RecordingFollower::open(folder.path + "/missing.cast"));
  EXPECT_FALSE(RecordingFollower::open(folder.path)) << "a folder is no recording";
}

TEST(RecordingFollower, AFileWithoutLineEndsIsDroppedNotHeldInMemory) {
  Folder folder;
  const std::string path = folder.path + "/endless.cast";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  // 3 MiB without a line end, which one update must give up on.
  append(fd, std::string(3u << 20, 'x'));
  close(fd);
  auto follower = RecordingFollower::open(path);
  ASSERT_TRUE(follower);
  follower->update();
  EXPECT_FALSE(follower->valid());
}

// Of 20 games 18 are listed, the last under the key i, and the closing line counts the other 2.
// The 125 seconds show as 2:05. The escape byte in the first name turns into a question mark,
// while the harmless "[2J" after it stays as text.
TEST(GameList, ShowsWhoMovesAndTimeAndSaysHowManyMoreThereAre) {
  console::Screen screen;
  drawGameList(screen, {});
  EXPECT_NE(console::visibleText(screen).find("никто не играет"), std::string::npos);

  std::vector<ListedGame> games;
  for (int i = 0; i < 20; ++i) games.push_back({i == 0 ? "Ёжик \x1b[2J" : "play", i, 125});
  drawGameList(screen, games);
  const std::string text = console::visibleText(screen);
  EXPECT_NE(text.find("1   Ёжик ?[2J"), std::string::npos) << text;  // no control byte reaches the screen
  EXPECT_NE(text.find("2:05"), std::string::npos) << text;
  EXPECT_NE(text.find("i   play"), std::string::npos) << text;
  EXPECT_NE(text.find("и ещё 2."), std::string::npos) << text;
  EXPECT_FALSE(console::visibleText(screen, 25, 25).find_first_not_of(" \n") != std::string::npos)
      << "row 25 stays blank: a window of 24 rows shows the whole list";
}

}  // namespace
}  // namespace app
