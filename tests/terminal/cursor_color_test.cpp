// The terminal's cursor colour: asked for, answered through the key
// decoder, and given back as it was.
#include "terminal/cursor_color.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/cursor_shape_report.h"
#include "terminal/key_decoder.h"

namespace terminal {
namespace {

using console::KeyCode;

constexpr const char* kGrey = "\x1b]12;rgb:aa/aa/aa\a";
constexpr const char* kQuery = "\x1b]12;?\a";

TerminalCaps colourCaps() {
  TerminalCaps caps;
  caps.cursorColorOn = kGrey;
  caps.cursorColorQuery = kQuery;
  return caps;
}

// The game's grey goes out only after the answer, in a write of its own, so
// that a terminal that answers late still tells its own colour; without an
// answer the colour is never touched.
TEST(CursorColor, TheGreyFollowsTheAnswerAndTheAnsweredColourComesBack) {
  CursorColor xterm(colourCaps());
  EXPECT_EQ(xterm.takeBytes(), kQuery);
  EXPECT_EQ(xterm.retakeBytes(), "");
  EXPECT_EQ(xterm.leaveBytes(), "");  // no answer yet: nothing to undo
  std::string now;
  EXPECT_FALSE(xterm.takeReport("]0;a title", now));
  EXPECT_FALSE(xterm.takeReport("P1$r2 q", now));
  ASSERT_TRUE(xterm.takeReport("]12;rgb:ffff/0000/0000", now));
  EXPECT_EQ(now, kGrey);
  EXPECT_EQ(xterm.leaveBytes(), "\x1b]12;rgb:ffff/0000/0000\a");
  EXPECT_EQ(xterm.retakeBytes(), kGrey);
  EXPECT_FALSE(xterm.takeReport("]12;rgb:aaaa/aaaa/aaaa", now)) << "only the first answer counts";
  EXPECT_EQ(xterm.leaveBytes(), "\x1b]12;rgb:ffff/0000/0000\a");
}

TEST(CursorColor, AnAnswerThatIsNoPlainColourIsRefused) {
  const std::string reports[] = {"]12;",        "]12;?", "]12;rgb:ff;2;0", "]12;\x7f", "]12;" + std::string(80, 'a'),
                                 "12;rgb:0/0/0"};
  for (const std::string& report : reports) {
    CursorColor xterm(colourCaps());
    std::string now;
    EXPECT_FALSE(xterm.takeReport(report, now)) << report;
    EXPECT_EQ(now, "") << report;
    EXPECT_EQ(xterm.leaveBytes(), "") << report;
  }
  CursorColor none{TerminalCaps{}};  // a terminal that gets no cursor colour
  std::string now;
  EXPECT_FALSE(none.asked());
  EXPECT_EQ(none.takeBytes(), "");
  EXPECT_FALSE(none.takeReport("]12;rgb:0/0/0", now));
  EXPECT_EQ(none.leaveBytes(), "");
}

TerminalCaps shapeCaps() {
  TerminalCaps caps;
  caps.cursorShapeQuery = "\x1bP$q q\x1b\\";
  caps.resetCursorShape = "\x1b[2 q";
  return caps;
}

// The shape the terminal answered goes back; its entry's reset (a steady
// block for xterm-256color) only where no answer came.
TEST(CursorShapeReport, TheAnsweredShapeComesBackAndOtherwiseTheReset) {
  struct Case {
    const char* report;
    const char* leave;
  };
  const Case cases[] = {
      {"P1$r0 q", "\x1b[0 q"}, {"P1$r5 q", "\x1b[5 q"},       {"P0$r1 q", "\x1b[1 q"},      {"P1$r q", "\x1b[0 q"},
      {"P1$r7 q", "\x1b[2 q"}, {"P1$r12 q", "\x1b[2 q"},      {"P1$r2;3 q", "\x1b[2 q"},    {"P1$r0m", "\x1b[2 q"},
      {"P0$r", "\x1b[2 q"},    {"]12;rgb:0/0/0", "\x1b[2 q"}, {"P1$r\x1b[0 q", "\x1b[2 q"},
  };
  for (const Case& c : cases) {
    CursorShapeReport shape(shapeCaps());
    EXPECT_EQ(shape.takeBytes(), "\x1bP$q q\x1b\\");
    EXPECT_EQ(shape.leaveBytes(), "\x1b[2 q") << "before any answer";
    shape.takeReport(c.report);
    EXPECT_EQ(shape.leaveBytes(), c.leave) << c.report;
  }
  CursorShapeReport none{TerminalCaps{}};
  EXPECT_FALSE(none.asked());
  EXPECT_FALSE(none.takeReport("P1$r0 q"));
  EXPECT_EQ(none.leaveBytes(), "");
}

TEST(KeyDecoderReports, TheAnswerComesBesideTheKeysHoweverItIsSplit) {
  const std::string answer = "\x1b]12;rgb:1234/5678/9abc\x1b\\";
  const std::string typed = "a" + answer + "b" + "\x1b]12;#fff\a" + "c";
  for (std::size_t cut = 0; cut <= typed.size(); ++cut) {
    KeyDecoder decoder;
    decoder.feed(typed.substr(0, cut));
    decoder.feed(typed.substr(cut));
    std::string keys;
    while (auto key = decoder.next()) keys += key->code == KeyCode::Char ? static_cast<char>(key->ch) : '?';
    EXPECT_EQ(keys, "abc") << "cut at " << cut;
    EXPECT_EQ(decoder.nextReport(), "]12;rgb:1234/5678/9abc") << "cut at " << cut;
    EXPECT_EQ(decoder.nextReport(), "]12;#fff") << "cut at " << cut;
    EXPECT_EQ(decoder.nextReport(), std::nullopt);
  }
}

// Whole strings and device attribute answers are reports; a string cut off
// or too long is none.
TEST(KeyDecoderReports, OnlyWholeStringsAndAttributeAnswersAreReports) {
  KeyDecoder decoder;
  decoder.feed("\x1bP1$r0 q\x1b\\");      // a device control string
  decoder.feed("\x1b]12;rgb:0/0/0\x03");  // cut off by Ctrl+C
  decoder.feed("\x1b]" + std::string(KeyDecoder::kMaxReport + 1, 'x') + "\a");
  decoder.feed("\x1b_apc\a");
  decoder.feed("\x1b]12;ok\a");
  decoder.feed("\x1b[?62;22c\x1b[>1;2c");
  EXPECT_EQ(decoder.nextReport(), "P1$r0 q");
  EXPECT_EQ(decoder.nextReport(), "]12;ok");
  EXPECT_EQ(decoder.nextReport(), "[?62;22c");
  EXPECT_EQ(decoder.nextReport(), std::nullopt);
}

}  // namespace
}  // namespace terminal
