#include "terminal/size_notice.h"

#include <gtest/gtest.h>

#include "tests/terminal/terminfo_entry.h"

namespace terminal {
namespace {

TEST(SizeNotice, OnlyAWindowOfAtLeast71By20Fits) {
  struct Case {
    int cols;
    int rows;
    bool fits;
  };
  const Case cases[] = {{80, 25, true},  {200, 60, true}, {80, 24, true}, {80, 23, true}, {71, 20, true},
                        {70, 25, false}, {80, 19, false}, {10, 5, false}, {79, 25, true}, {0, 0, true}};
  // zero: the terminal does not say
  for (const auto& c : cases) EXPECT_EQ(windowFits(c.cols, c.rows), c.fits) << c.cols << "x" << c.rows;
}

TEST(SizeNotice, SaysBothSizesCentredInTheWindow) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color");
  std::string notice = sizeNotice(caps, 80, 19);
  const std::string line = "Нужно окно 71×20, сейчас 80×19.";  // 31 characters
  auto at = notice.find(line);
  ASSERT_NE(at, std::string::npos);
  // Four lines in 19 rows start at row 8; 31 characters in 80 columns at column 25.
  EXPECT_EQ(notice.substr(at - caps.cursorTo(9, 25).size(), caps.cursorTo(9, 25).size()), caps.cursorTo(9, 25));
  EXPECT_NE(notice.find(caps.cursorTo(11, 30) + "Ctrl+C завершает игру."), std::string::npos);
}

TEST(SizeNotice, StaysInsideATinyWindow) {
  LOAD_ENTRY_OR_SKIP(caps, "xterm-256color");
  std::string notice = sizeNotice(caps, 12, 1);
  // One row: the sizes alone, cut to twelve characters.
  EXPECT_NE(notice.find(caps.cursorTo(1, 1) + "Нужно окно 7"), std::string::npos);
  EXPECT_EQ(notice.find("Нужно окно 71"), std::string::npos);
  EXPECT_EQ(notice.find("Увеличьте"), std::string::npos);
  EXPECT_EQ(notice.find("Ctrl+C"), std::string::npos);
  // Two rows: the sizes and the way out.
  notice = sizeNotice(caps, 80, 2);
  EXPECT_NE(notice.find(caps.cursorTo(1, 26) + "Нужно окно 71×20"), std::string::npos);
  EXPECT_NE(notice.find(caps.cursorTo(2, 30) + "Ctrl+C"), std::string::npos);
  EXPECT_EQ(notice.find("Увеличьте"), std::string::npos);
}

}  // namespace
}  // namespace terminal
