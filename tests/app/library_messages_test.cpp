// What the libraries said during the game, told after it in one line.

#include "app/library_messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace app {
namespace {

std::size_t columns(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(LibraryMessages, OneLineNamesThePathAndTheFirstReasonOrWhyThereIsNoSound) {
  const std::string alsa =
      "lesogoryevka: ALSA: confmisc.c:855 (parse_card) cannot find card '0'\n"
      "lesogoryevka: ALSA: conf.c:5180 (_snd_config_evaluate) function snd_func_card_inum returned error\n"
      "lesogoryevka: ALSA: confmisc.c:422 (snd_func_concat) error evaluating strings\n";
  struct Case {
    std::string said, path, line;
  } cases[] = {
      {"", "alsa", ""},
      {"lesogoryevka: SDL: a note\n", "pulseaudio", "lesogoryevka: звук (pulseaudio): SDL: a note\n"},
      {"no newline at the end", "", "lesogoryevka: no newline at the end\n"},
      // The first reason, cut to the terminal's width, and how many more lines.
      {alsa, "alsa", "lesogoryevka: звук (alsa): ALSA: confmisc.c:855 (parse_card) cannot find card '0' (+2)\n"},
      // Why there is no sound comes first, wherever it stood.
      {alsa + "lesogoryevka: без звука: ALSA: Couldn't open audio device\n", "",
       "lesogoryevka: без звука: ALSA: Couldn't open audio device (+3)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    std::string line = afterGameLine(c.said, c.path);
    if (columns(c.line) <= 80) {
      EXPECT_EQ(line, c.line);
    } else {
      // Too wide: cut with an ellipsis, the count kept.
      EXPECT_EQ(columns(line), 80u) << line;
      EXPECT_EQ(line.substr(0, 40), c.line.substr(0, 40));
      EXPECT_NE(line.find("… (+2)\n"), std::string::npos) << line;
    }
  }
}

TEST(LibraryMessages, TheFullTextGoesToTheFileOnlyWhereAsked) {
  std::string path = ::testing::TempDir() + "library_messages_test." + std::to_string(getpid()) + ".log";
  std::remove(path.c_str());
  const std::string said = "first\nsecond\n";
  reportLibraryMessages(said, "alsa", nullptr);
  EXPECT_FALSE(std::ifstream(path).good());
  reportLibraryMessages(said, "alsa", path.c_str());
  reportLibraryMessages("third", "alsa", path.c_str());  // appended, ended with a newline
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_EQ(text.str(), "first\nsecond\nthird\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace app
