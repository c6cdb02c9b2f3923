// Names from outside as a message shows them: nothing in them can act on
// the terminal, and a long one takes one line at most.
#include "console/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

TEST(OutsideText, WhatCouldActOnTheTerminalIsEscapedAndALongNameIsCut) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::string a64(kMaxShownCharacters, 'a');
  const std::string ya64 = [] {
    std::string s;
    for (std::size_t i = 0; i < kMaxShownCharacters; ++i) s += "я";
    return s;
  }();
  const Case cases[] = {
      {"xterm-256color", "xterm-256color"},
      {"", ""},
      {"xterm\x1b]0;x\a", "xterm\\x1B]0;x\\x07"},
      {"a\nb\r\t", "a\\x0Ab\\x0D\\x09"},
      {"del\x7f", "del\\x7F"},
      {"терминал", "терминал"},
      {"c1 \xc2\x9b"
       "2J",
       "c1 \\xC2\\x9B2J"},  // a C1 control in UTF-8
      {"\xff\xfe", "\\xFF\\xFE"},
      {"cut \xd0", "cut \\xD0"},
      {a64, a64},
      {a64 + "b", a64 + "…"},
      {ya64 + "я", ya64 + "…"},
      {std::string(2000, 'n'), std::string(kMaxShownCharacters, 'n') + "…"},
      {std::string(2000, '\x1b'),
       [] {
         std::string s;
         for (std::size_t i = 0; i < kMaxShownCharacters; ++i) s += "\\x1B";
         return s + "…";
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(shownOutsideText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace console
