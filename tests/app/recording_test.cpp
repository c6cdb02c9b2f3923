// Recordings: the asciicast lines, the frames they keep read back into the
// screen a watcher sees, the markers of a played game and the size limit.

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/asciicast.h"
#include "app/game_recorder.h"
#include "app/play_game.h"
#include "app/recording_screen.h"
#include "app/recording_terminal.h"
#include "console/cp866.h"
#include "console/glyphs.h"
#include "tests/support/golden_screen.h"
#include "tests/support/recording_tone_generator.h"

namespace app {
namespace {

using console::Key;
using console::KeyCode;
using console::Screen;
using namespace console::literals;

TEST(Asciicast, StringsSurviveTheRoundTrip) {
  // The text with the NUL needs an explicit length, or it would end at that byte. The 16 also
  // counts the literal's own terminator, so that text ends in a second NUL.
  const std::string texts[] = {
      "",
      "plain",
      "\x1b[1;1H\x1b[0;38;2;170;170;170mЛЕСОГОРЬЕВКА\a\r\n",
      "quote \" and backslash \\ and slash /",
      std::string("nul \0 and del \x7f", 16),
      "╔═╗ ░▒▓ ☺",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string line = asciicast::eventLine(1.5, 'o', text);
    // A recording is read line by line, one event on each, so a raw newline inside the data would
    // cut the event in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    auto event = asciicast::parseEvent(line);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->type, 'o');
    EXPECT_DOUBLE_EQ(event->time, 1.5);
    EXPECT_EQ(event->data, text);
  }
}

TEST(Asciicast, ReadsWhatOtherWritersWriteAndRefusesWhatIsNotAnEvent) {
  struct Case {
    std::string line;
    bool event;
    std::string data;
  };
  const Case cases[] = {
      {R"([0.25,"o","a\u001b[m\ud83d\ude00\n"])", true, "a\x1b[m\xF0\x9F\x98\x80\n"},
      {R"( [ 3 , "m" , "" ] )", true, ""},
      {R"([1.0, "o", "cut sh)", false, ""},
      {R"([1.0, "o", "a"] trailing)", false, ""},
      {R"([1.0, "ox", "a"])", false, ""},
      {R"([1.0, "o", "\ud83d"])", false, ""},
      {R"([1.0, "o", "bad \q escape"])", false, ""},
      {R"({"version": 2})", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto event = asciicast::parseEvent(c.line);
    EXPECT_EQ(event.has_value(), c.event);
    // The data is read only when there is an event; an unexpected refusal has been reported above
    // and must not dereference an empty optional.
    if (event) {
      EXPECT_EQ(event->data, c.data);
    }
  }
}

TEST(Asciicast, TheHeaderKeepsSizeTimeAndTitle) {
  asciicast::Header header;
  header.width = 80;
  header.height = 25;
  header.timestamp = 1798848000;
  header.title = "play \"x\"";
  // The title holds quotes on purpose: they have to be escaped on writing and restored on reading.
  auto read = asciicast::parseHeader(asciicast::headerLine(header, "xterm-256color"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width, 80);
  EXPECT_EQ(read->height, 25);
  EXPECT_EQ(read->timestamp, 1798848000);
  EXPECT_EQ(read->title, "play \"x\"");
  // Another writer's header, with fields this one never writes.
  auto other = asciicast::parseHeader(
      R"({"version": 2, "width": 100, "height": 30, "env": {"SHELL": null, "TERM": "x"}, "theme": {"fg": "#d0d0d0"}, "idle_time_limit": 2.5, "x": [1, true]})");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->width, 100);
  // Besides the numbers, these fail for another version, a missing height, an object that is not
  // closed and an array in place of an object.
  for (const char* bad :
       {R"({"version": 1, "width": 80, "height": 24})", R"({"version": 2, "width": 80})",
        R"({"version": 2, "width": 80, "height": 24)", "[1, \"o\", \"\"]",
        // Numbers that fit no field: turning them into one was undefined.
        R"({"version": 2, "width": 80, "height": 24, "timestamp": 1e300})",
        R"({"version": 2, "width": 1e12, "height": 24})", R"({"version": 2, "width": 80, "height": -24})"}) {
    EXPECT_FALSE(asciicast::parseHeader(bad)) << bad;
  }
}

// A file in memory that the recorder writes and the test reads back.
class MemoryFile {
 public:
  // memfd_create gives a file without a path that disappears with its last descriptor, so a failed
  // test leaves nothing behind.
  MemoryFile() : fd_(memfd_create("recording", 0)) {
    if (fd_ < 0) throw std::runtime_error("memfd_create");
  }
  // A descriptor for the recorder, which closes it.
  int writer() const { return dup(fd_); }
  // Reads with pread and an offset of its own. A descriptor made by dup shares its file position
  // with the original, so after the recorder has written, a plain read would start where the
  // writing stopped and find nothing.
  std::string text() const {
    std::string out;
    char buffer[65536];
    ssize_t n;
    off_t at = 0;
    while ((n = pread(fd_, buffer, sizeof buffer, at)) > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
    return out;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::string all = text();
    std::size_t start = 0;
    // The loop ends at the last newline, leaving start just behind it. With "a\nb" start is 2 and
    // the size 3, and the check below reports the unfinished line.
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
      out.push_back(all.substr(start, end - start));
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(start, all.size()) << "a line without its end";
    return out;
  }
  ~MemoryFile() { close(fd_); }

 private:
  int fd_;
};

double counting() {
  // The fake clock moves on by an eighth of a second at each call, a step that binary floating
  // point holds exactly. The count is static and carries on from one test to the next, so tests
  // may rely on the order of times but not on their absolute values.
  static double t = 0;
  return t += 0.125;
}

// Replays a recording's output into the screen a watcher would see.
RecordingScreen replay(const std::vector<std::string>& lines, std::vector<std::string>* markers = nullptr) {
  RecordingScreen screen;
  EXPECT_TRUE(asciicast::parseHeader(lines.at(0)));
  double last = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto event = asciicast::parseEvent(lines[i]);
    EXPECT_TRUE(event) << lines[i];
    // The bad line has already been counted as a failure; skipping it lets the rest of the
    // recording be replayed.
    if (!event) continue;
    EXPECT_GE(event->time, last) << "time runs forward";
    last = event->time;
    if (event->type == 'o') screen.feed(event->data);
    if (event->type == 'm' && markers) markers->push_back(event->data);
  }
  return screen;
}

// The cells as they look: blanks and text drawn in its background colour
// are alike, and a blank's colour does not show.
void expectLooksAlike(const Screen& shown, const Screen& original, bool cursorToo = true) {
  // Rows and columns of the grid are counted from 1, so both limits are included.
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const auto& want = original.at(row, col);
      const auto& got = shown.at(row, col);
      bool wantBlank = console::glyphs::isBlank(want.ch) || console::foregroundOf(want.attr) == 0;
      bool gotBlank = console::glyphs::isBlank(got.ch) || console::foregroundOf(got.attr) == 0;
      // ASSERT stops at the first differing cell instead of reporting up to 2000 of them. It
      // leaves only this function; the calling test goes on.
      ASSERT_EQ(gotBlank, wantBlank) << row << "," << col;
      if (wantBlank) continue;
      ASSERT_EQ(got.ch, want.ch) << row << "," << col;
      ASSERT_EQ(got.attr, want.attr) << row << "," << col;
    }
  }
  if (!cursorToo) return;
  EXPECT_EQ(shown.cursorVisible(), original.cursorVisible());
  if (original.cursorVisible()) {
    EXPECT_EQ(shown.cursorRow(), original.cursorRow());
    // A replay can only know the column where the cursor was shown, so it is compared with the
    // original's visible column, not with cursorCol.
    EXPECT_EQ(shown.cursorCol(), original.visibleCursorCol());
  }
}

TEST(Recording, EveryFrameReadsBackAsTheScreenItShowed) {
  MemoryFile file;
  std::vector<Screen> frames;
  {
    // The inner block destroys the recorder before the file is read back.
    GameRecorder recorder(file.writer(), "play", 0, counting);
    Screen screen;
    auto show = [&] {
      // The screen is copied for each frame, since the same object is drawn over for the next one
      // and the comparison comes only at the end.
      recorder.frame(screen);
      frames.push_back(screen);
    };
    // Every colour, blinking too, the box and block glyphs, the corner cells.
    for (int color = 0; color < 32; ++color) {
      screen.setColor(static_cast<std::int16_t>(color));
      // Rows run from 2 to 21 and start again, while columns move on by two, so no sample covers
      // another: colour 0 starts at row 2, column 1, and colour 20 at row 2, column 41. The last,
      // colour 31, ends at column 66.
      screen.locate(static_cast<std::int16_t>(2 + color % 20), static_cast<std::int16_t>(1 + 2 * color));
      screen.print("Ж╬░@"_cp866, false);
    }
    screen.setColor(14);
    // Three letters from column 78 end exactly in the grid's last cell, where a real terminal
    // might scroll.
    screen.locate(25, 78);
    screen.print("end"_cp866, false);
    screen.locate(1, 80);
    screen.print("#"_cp866, false);
    show();
    // A row blanked in colour 0, a changed cell, the cursor shown.
    screen.setColor(0);
    // Row 3 held the samples of colours 1 and 21, so the recording has to make visible text
    // disappear under characters that do not show.
    screen.locate(3, 1);
    screen.print(std::string(80, '*'), false);
    screen.setColor(10);
    screen.locate(12, 40);
    screen.print("@"_cp866, false);
    screen.setCursorVisible(true);
    show();
    // A cleared screen with one word.
    screen.clear();
    screen.setColor(12);
    screen.locate(10, 35);
    screen.print("Ты выиграл!"_cp866, false);
    show();
    recorder.finish(screen);
  }
  const auto lines = file.lines();
  RecordingScreen read;
  ASSERT_TRUE(asciicast::parseHeader(lines.at(0)));
  // Each frame's own events, up to the next frame.
  std::size_t frame = 0;
  for (std::size_t i = 1; i < lines.size() && frame < frames.size(); ++i) {
    auto event = asciicast::parseEvent(lines[i]);
    ASSERT_TRUE(event);
    read.feed(event->data);
    if (i >= 2) {  // line 1 clears the screen; every later one is one frame
      SCOPED_TRACE("frame " + std::to_string(frame));
      expectLooksAlike(read.screen(), frames[frame++]);
    }
  }
  // A recording with too few lines would end the loop early without any failed comparison; this
  // catches it.
  EXPECT_EQ(frame, frames.size());
}

TEST(Recording, OutputSplitAnywhereReadsTheSame) {
  MemoryFile file;
  Screen screen;
  {
    GameRecorder recorder(file.writer(), "play", 0, counting);
    screen.setColor(11);
    screen.locate(7, 33);
    screen.print("ЛЕСОГОРЬЕВКА ╔═╗"_cp866, false);
    recorder.frame(screen);
  }
  std::string output;
  for (const auto& line : file.lines()) {
    // The header line is no event, so it drops out here without special treatment.
    if (auto event = asciicast::parseEvent(line)) output += event->data;
  }
  RecordingScreen byBytes;
  // One byte at a time cuts every escape sequence and every multi-byte UTF-8 character, so the
  // reader must keep its unfinished input between calls.
  for (char c : output) byBytes.feed(std::string_view(&c, 1));
  expectLooksAlike(byBytes.screen(), screen);
}

TEST(RecordingScreen, AnEndlessSequenceIsDroppedAndWhatFollowsIsRead) {
  RecordingScreen screen;
  screen.feed("\x1b[5;5H\x1b[");
  // A million digits follow an opened sequence that never ends. The cursor was put at row 5,
  // column 5 before, so the letter lands in the first cell only if the later sequence is
  // recognised and carried out.
  for (int i = 0; i < 1000; ++i) screen.feed(std::string(1000, '1'));
  screen.feed("\x1b[1;1HA");
  EXPECT_EQ(screen.screen().at(1, 1).ch, 'A');
}

// Plays a fixed list of keys and reports the end of input once they run out, so a game that asks
// for more cannot hang the test. The screen passed to restore is kept as the reference for the
// replay.
class ScriptedTerminal final : public console::Terminal {
 public:
  explicit ScriptedTerminal(std::deque<Key> keys) : keys_(std::move(keys)) {}
  void present(const Screen&) override {}
  Key readKey() override {
    if (keys_.empty()) return {KeyCode::EndOfInput, 0};
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void discardTypeahead() override {}
  void beep() override {}
  void restore(const Screen& screen) override { handedBack = screen; }
  Screen handedBack;

 private:
  std::deque<Key> keys_;
};

// A fixed time of day keeps the played game independent of when the test runs.
class NoonClock final : public console::Clock {
 public:
  console::TimeOfDay timeOfDay() override { return {12, 0, 0, 0}; }
};

std::deque<Key> typed(std::initializer_list<std::string_view> lines) {
  std::deque<Key> keys;
  for (std::string_view line : lines) {
    // The bytes are CP866 codes; going through unsigned char keeps those above 0x7F from turning
    // negative.
    for (unsigned char c : line) keys.push_back({KeyCode::Char, c});
    keys.push_back({KeyCode::Enter, 0});
  }
  return keys;
}

TEST(Recording, APlayedGameEndsOnItsFinalScreenWithItsNameAndMovesMarked) {
  MemoryFile file;
  // An empty entry is just the Enter key. The name is typed in CP866 bytes, but its marker is
  // expected in UTF-8.
  ScriptedTerminal player(typed({"", "\x88\xa2\xa0\xad", "n", "s", "d", "d", "e", "y"}));  // the name Иван
  {
    GameRecorder recorder(file.writer(), "play", 0, counting);
    RecordingTerminal recording(player, recorder);
    console::RecordingToneGenerator tones;
    NoonClock clock;
    std::string error;
    PlayHooks hooks;
    // The game's state is made inside playGame, so the hook is where the recording terminal gets
    // hold of it; the name and move markers depend on it.
    hooks.started = [&](const game::GameState& state) { recording.follow(state); };
    EXPECT_EQ(playGame(recording, tones, clock, error, hooks), 0) << error;
  }
  std::vector<std::string> markers;
  RecordingScreen read = replay(file.lines(), &markers);
  // The end of a recording shows the cursor, as a terminal handed back does.
  expectLooksAlike(read.screen(), player.handedBack, false);
  EXPECT_TRUE(read.screen().cursorVisible());
  EXPECT_NE(console::visibleText(read.screen()).find("Сделано ходов"), std::string::npos);
  const std::vector<std::string> expected = {"name Иван", "moves 1", "moves 2", "moves 3", "moves 4"};
  // The whole list is compared, so a repeated, missing or misplaced marker fails too.
  EXPECT_EQ(markers, expected);
}

TEST(Recording, StopsAtItsSizeLimitOnAWholeLine) {
  MemoryFile file;
  std::string failure;
  {
    GameRecorder recorder(file.writer(), "play", 0, counting);
    Screen a;
    Screen b;
    b.setColor(10);
    for (int row = 1; row <= Screen::kRows; ++row) {
      b.locate(static_cast<std::int16_t>(row), 1);
      b.print(std::string(80, '@'), false);
    }
    // Switching between an empty and a full screen changes all 2000 cells in each frame, which
    // fills the file quickly. The count of 100000 only bounds the loop in case the limit is never
    // reported.
    for (int i = 0; i < 100000 && recorder.failure().empty(); ++i) recorder.frame(i % 2 == 0 ? b : a);
    // Copied out because the recorder is gone after this block.
    failure = recorder.failure();
  }
  EXPECT_NE(failure.find("limit"), std::string::npos) << failure;
  const std::string text = file.text();
  EXPECT_LE(text.size(), GameRecorder::kMaxBytes);
  // The lower bound makes sure that recording goes on until less than 64 KiB are left, rather than
  // giving up early.
  EXPECT_GT(text.size(), GameRecorder::kMaxBytes - 64 * 1024);
  // A line that no longer fits has to be left out whole, so the file still ends with a newline.
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace app
