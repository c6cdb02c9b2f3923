// The terminal's cursor colour: asked for, answered through the key
// decoder, and given back as it was.
#include "terminal/cursor_color.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/key_decoder.h"

namespace terminal {
namespace {

using console::KeyCode;

constexpr const char* kGrey = "\x1b]12;rgb:aa/aa/aa\a";
constexpr const char* kQuery = "\x1b]12;?\a";
constexpr const char* kReset = "\x1b]112\a";

// An empty reset string stands for a terminal that cannot put its colour back by itself.
TerminalCaps capsWith(const char* off) {
  TerminalCaps caps;
  caps.cursorColorOn = kGrey;
  caps.cursorColorOff = off;
  caps.cursorColorQuery = kQuery;
  return caps;
}

TEST(CursorColor, AnAnsweredColourComesBackAndOtherwiseTheReset) {
  CursorColor xterm(capsWith(kReset));
  // The query goes out ahead of the grey, so the terminal answers with the colour it had before.
  EXPECT_EQ(xterm.takeBytes(), std::string(kQuery) + kGrey);
  EXPECT_EQ(xterm.leaveBytes(), kReset);  // no answer yet
  std::string now;
  EXPECT_FALSE(xterm.takeReport("0;a title", now));
  ASSERT_TRUE(xterm.takeReport("12;rgb:ffff/0000/0000", now));
  EXPECT_EQ(now, "");  // the grey is on already
  EXPECT_EQ(xterm.leaveBytes(), "\x1b]12;rgb:ffff/0000/0000\a");
  EXPECT_EQ(xterm.retakeBytes(), kGrey);
  EXPECT_FALSE(xterm.takeReport("12;rgb:aaaa/aaaa/aaaa", now)) << "only the first answer counts";
  EXPECT_EQ(xterm.leaveBytes(), "\x1b]12;rgb:ffff/0000/0000\a");
}

// rxvt ignores the reset: its colour changes only once it is known.
TEST(CursorColor, ATerminalWithoutTheResetIsLeftAloneUntilItAnswers) {
  CursorColor rxvt(capsWith(""));
  EXPECT_EQ(rxvt.takeBytes(), kQuery);
  EXPECT_EQ(rxvt.retakeBytes(), "");
  EXPECT_EQ(rxvt.leaveBytes(), "");
  std::string now;
  ASSERT_TRUE(rxvt.takeReport("12;#000000", now));
  // The old colour can now be given back, so the grey withheld until here is handed out at once.
  EXPECT_EQ(now, kGrey);
  EXPECT_EQ(rxvt.retakeBytes(), kGrey);
  EXPECT_EQ(rxvt.leaveBytes(), "\x1b]12;#000000\a");
}

TEST(CursorColor, AnAnswerThatIsNoPlainColourIsRefused) {
  // The refused bodies are an empty one, an echoed query, one with semicolons, one with a control
  // byte and one of 80 characters; after each, leaving still falls back to the reset.
  const std::string reports[] = {"12;", "12;?", "12;rgb:ff;2;0", "12;\x7f", "12;" + std::string(80, 'a')};
  for (const std::string& report : reports) {
    // A fresh object each time keeps one report from affecting the next.
    CursorColor xterm(capsWith(kReset));
    std::string now;
    EXPECT_FALSE(xterm.takeReport(report, now)) << report;
    EXPECT_EQ(xterm.leaveBytes(), kReset) << report;
  }
  CursorColor none{TerminalCaps{}};  // a terminal that gets no cursor colour
  std::string now;
  EXPECT_EQ(none.takeBytes(), "");
  // Well formed, yet refused, since without a cursor colour there is no query to answer.
  EXPECT_FALSE(none.takeReport("12;rgb:0/0/0", now));
  EXPECT_EQ(none.leaveBytes(), "");
}

TEST(KeyDecoderReports, TheAnswerComesBesideTheKeysHoweverItIsSplit) {
  // One answer ends in Esc backslash and the other in BEL; both reports come back without their
  // introducer and terminator.
  const std::string answer = "\x1b]12;rgb:1234/5678/9abc\x1b\\";
  const std::string typed = "a" + answer + "b" + "\x1b]12;#fff\a" + "c";
  // The first and last cuts feed everything in one piece; those between also split the two-byte
  // ending, where a lone Esc must not be taken for a key.
  for (std::size_t cut = 0; cut <= typed.size(); ++cut) {
    KeyDecoder decoder;
    decoder.feed(typed.substr(0, cut));
    decoder.feed(typed.substr(cut));
    std::string keys;
    while (auto key = decoder.next()) keys += key->code == KeyCode::Char ? static_cast<char>(key->ch) : '?';
    EXPECT_EQ(keys, "abc") << "cut at " << cut;
    EXPECT_EQ(decoder.nextReport(), "12;rgb:1234/5678/9abc") << "cut at " << cut;
    EXPECT_EQ(decoder.nextReport(), "12;#fff") << "cut at " << cut;
    EXPECT_EQ(decoder.nextReport(), std::nullopt);
  }
}

TEST(KeyDecoderReports, OnlyWholeOperatingSystemCommandsAreReports) {
  KeyDecoder decoder;
  decoder.feed("\x1bP1$r0m\x1b\\");       // a device control string
  decoder.feed("\x1b]12;rgb:0/0/0\x03");  // cut off by a control byte
  // One byte over the limit drops the whole report instead of cutting it short; the good one after
  // it shows that the decoder has recovered.
  decoder.feed("\x1b]" + std::string(KeyDecoder::kMaxReport + 1, 'x') + "\a");
  decoder.feed("\x1b]12;ok\a");
  EXPECT_EQ(decoder.nextReport(), "12;ok");
  EXPECT_EQ(decoder.nextReport(), std::nullopt);
}

}  // namespace
}  // namespace terminal
