/*
 * Feeds hand-written byte strings to a KeyDecoder and compares the keys that come out with the
 * expected ones, both sides rendered as text. The table tests run each row through a fresh
 * decoder: feed the bytes, signal the Esc timeout, drain the keys. The chunking and timeout tests
 * make those calls separately, because there the moment at which a key appears is the point. No
 * test sleeps: a pause in the input is simply a call of timeout(), and without that call an
 * unfinished sequence stays pending. The last group registers extra sequences on a decoder and
 * checks how they compete with the built-in ones.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/cp866.h"
#include "tests/support/escaped_bytes.h"

// The byte tables below are laid out by hand, a row of the table a line.
// clang-format off

namespace terminal {

using console::Key;
using console::KeyCode;
using console::charKey;
namespace {

using namespace console::literals;

using Keys = std::vector<Key>;

// The character is 0 here and describe() prints it for Char keys only, so the comparisons by text
// do not look at it for any other code.
Key k(KeyCode code) { return Key{code, 0}; }

// Each code by its own name, whatever order the enumeration has.
const char* nameOf(KeyCode code) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when KeyCode gains one.
  switch (code) {
    case KeyCode::Char: return "Char";
    case KeyCode::Enter: return "Enter";
    case KeyCode::Backspace: return "Backspace";
    case KeyCode::Delete: return "Delete";
    case KeyCode::Left: return "Left";
    case KeyCode::Right: return "Right";
    case KeyCode::Home: return "Home";
    case KeyCode::End: return "End";
    case KeyCode::CtrlLeft: return "CtrlLeft";
    case KeyCode::CtrlRight: return "CtrlRight";
    case KeyCode::CtrlEnd: return "CtrlEnd";
    case KeyCode::Escape: return "Escape";
    case KeyCode::Insert: return "Insert";
    case KeyCode::Tab: return "Tab";
    case KeyCode::CtrlJ: return "CtrlJ";
    case KeyCode::Break: return "Break";
    case KeyCode::Function: return "Function";
    case KeyCode::NoFunction: return "NoFunction";
    case KeyCode::EndOfInput: return "EndOfInput";
  }
  // Reached only by a value that matches no case above; the text keeps a failure message readable
  // instead of running off the end of the function.
  return "(unknown code)";
}

// Keys as readable text, so that a failure shows what came out.
std::string describe(const Keys& keys) {
  std::string out;
  for (const Key& key : keys) {
    if (!out.empty()) out += ' ';
    // Only Char keys carry their value into the text, in hex, since code-page bytes above 0x7F
    // would not print as UTF-8: 'a' becomes "Char(0x61)" and 0xDB becomes "Char(0xDB)".
    if (key.code == KeyCode::Char) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "Char(0x%02X)", key.ch);
      out += buf;
    } else {
      out += nameOf(key.code);
    }
  }
  // An empty list gets a visible word, so that a test expecting no key fails with a readable
  // message rather than an empty string.
  return out.empty() ? "(nothing)" : out;
}

std::string escaped(std::string_view bytes) { return console::testing::escapedBytes(bytes); }

// Takes keys until next() has none to give. A sequence that is still pending is not forced out, so
// an empty result can also mean that the decoder waits for more bytes.
Keys drain(KeyDecoder& decoder) {
  Keys keys;
  while (auto key = decoder.next()) keys.push_back(*key);
  return keys;
}

// The keys of bytes that arrive in one read, followed by the Esc timeout.
Keys decodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes);
  // Without the timeout a lone "\x1b" or a cut-off "\x1b[1;5" would stay pending and the row would
  // see no key at all.
  decoder.timeout();
  return drain(decoder);
}

Keys chars(std::string_view cp866Text) {
  Keys keys;
  // The cast comes first because plain char may be signed: 0xA4 would otherwise be a negative
  // number before it reached charKey.
  for (char c : cp866Text) keys.push_back(charKey(static_cast<std::uint8_t>(c)));
  return keys;
}

// One table row: the input and the keys it must give; an empty key list means that the input is
// swallowed. A literal converts to std::string only up to its first NUL, so a row cannot carry
// byte 0 this way.
struct Case {
  std::string bytes;
  Keys keys;
};

void expectDecodes(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Comparing descriptions instead of Key values makes a failure name the keys, and the escaped
    // input tells which row of the table failed.
    EXPECT_EQ(describe(decodeAll(c.bytes)), describe(c.keys)) << "input: \"" << escaped(c.bytes) << '"';
  }
}

// Enter and Ctrl+J stay apart: "\r" is Enter, while "\n" is CtrlJ and not a second Enter. Both
// "\x08" and "\x7f" are Backspace, since terminals differ in which one the key sends.
TEST(KeyDecoderTable, ControlBytesOfTheLineEditor) {
  expectDecodes({
      {"\r", {k(KeyCode::Enter)}},      {"\n", {k(KeyCode::CtrlJ)}},      {"\x08", {k(KeyCode::Backspace)}},
      {"\x7f", {k(KeyCode::Backspace)}}, {"\t", {k(KeyCode::Tab)}},        {"\x1d", {k(KeyCode::Left)}},
      {"\x1c", {k(KeyCode::Right)}},    {"\x0b", {k(KeyCode::Home)}},     {"\x0e", {k(KeyCode::End)}},
      {"\x02", {k(KeyCode::CtrlLeft)}}, {"\x06", {k(KeyCode::CtrlRight)}}, {"\x05", {k(KeyCode::CtrlEnd)}},
      {"\x15", {k(KeyCode::Escape)}},   {"\x12", {k(KeyCode::Insert)}},   {"\x03", {k(KeyCode::Break)}},
      {"\x1b", {k(KeyCode::Escape)}},
  });
}

TEST(KeyDecoderTable, EveryOtherControlByteHasNoFunction) {
  // These are the bytes below 0x20 that the table above gives a function, 15 of the 32, so the
  // loop checks the other 17. A control byte that gains a function has to be added here as well as
  // in that table.
  const std::string withFunction = "\r\n\x08\t\x1d\x1c\x0b\x0e\x02\x06\x05\x15\x12\x03\x1b";
  for (int b = 0; b < 0x20; ++b) {
    if (withFunction.find(static_cast<char>(b)) != std::string::npos) continue;
    // Built by count and character so that byte 0 is really fed; a C string would be empty for it.
    const std::string input(1, static_cast<char>(b));
    EXPECT_EQ(describe(decodeAll(input)), "NoFunction") << "input: \"" << escaped(input) << '"';
  }
}

// Keys the line editor has no use for, such as Up, Down and the page keys, still give one
// NoFunction key rather than nothing. The reports further down, by contrast, must give no key at
// all.
TEST(KeyDecoderTable, CursorAndEditingKeysOfTheCommonTerminals) {
  expectDecodes({
      // arrows, normal and application cursor mode
      {"\x1b[C", {k(KeyCode::Right)}},
      {"\x1b[D", {k(KeyCode::Left)}},
      {"\x1bOC", {k(KeyCode::Right)}},
      {"\x1bOD", {k(KeyCode::Left)}},
      {"\x1b[A", {k(KeyCode::NoFunction)}},
      {"\x1b[B", {k(KeyCode::NoFunction)}},
      {"\x1bOA", {k(KeyCode::NoFunction)}},
      {"\x1bOB", {k(KeyCode::NoFunction)}},
      // Home and End in all their forms
      {"\x1b[H", {k(KeyCode::Home)}},
      {"\x1b[F", {k(KeyCode::End)}},
      {"\x1bOH", {k(KeyCode::Home)}},
      {"\x1bOF", {k(KeyCode::End)}},
      {"\x1b[1~", {k(KeyCode::Home)}},
      {"\x1b[4~", {k(KeyCode::End)}},
      {"\x1b[7~", {k(KeyCode::Home)}},
      {"\x1b[8~", {k(KeyCode::End)}},
      {"\x1b[2~", {k(KeyCode::Insert)}},
      {"\x1b[3~", {k(KeyCode::Delete)}},
      {"\x1b[5~", {k(KeyCode::NoFunction)}},
      {"\x1b[6~", {k(KeyCode::NoFunction)}},
      // keypad in application mode
      {"\x1bOM", {k(KeyCode::Enter)}},
      {"\x1bOp", {charKey('0')}},
      {"\x1bOy", {charKey('9')}},
      {"\x1bOj", {charKey('*')}},
      {"\x1bOn", {charKey('.')}},
  });
}

// The modifier parameter is 1 plus a bit mask: Shift 1, Alt 2, Ctrl 4, Meta 8. So 5 is Ctrl (1+4),
// 6 is Ctrl+Shift (1+1+4), 3 is Alt (1+2), 7 is Ctrl+Alt (1+2+4) and 9 is Meta (1+8). "\x1b[1;6C"
// therefore equals Ctrl+Right, while "\x1b[1;7C" loses its function because the Alt bit is set.
// The short forms such as "\x1b[5D" carry the modifier as their only parameter.
TEST(KeyDecoderTable, CtrlAndOtherModifiers) {
  expectDecodes({
      {"\x1b[1;5D", {k(KeyCode::CtrlLeft)}},
      {"\x1b[1;5C", {k(KeyCode::CtrlRight)}},
      {"\x1b[1;5F", {k(KeyCode::CtrlEnd)}},
      {"\x1b[5D", {k(KeyCode::CtrlLeft)}},
      {"\x1b[5C", {k(KeyCode::CtrlRight)}},
      {"\x1bO5D", {k(KeyCode::CtrlLeft)}},
      {"\x1bOd", {k(KeyCode::CtrlLeft)}},  // rxvt
      {"\x1bOc", {k(KeyCode::CtrlRight)}},
      {"\x1b[8^", {k(KeyCode::CtrlEnd)}},
      {"\x1b[4;5~", {k(KeyCode::CtrlEnd)}},
      // Ctrl+Home has no function, in every form
      {"\x1b[1;5H", {k(KeyCode::NoFunction)}},
      {"\x1b[1;5~", {k(KeyCode::NoFunction)}},
      {"\x1b[7^", {k(KeyCode::NoFunction)}},
      // Shift changes nothing; Ctrl+Shift is Ctrl; Alt and Meta leave no function
      {"\x1b[1;2D", {k(KeyCode::Left)}},
      {"\x1b[1;2F", {k(KeyCode::End)}},
      {"\x1b[3;2~", {k(KeyCode::Delete)}},
      {"\x1b[2$", {k(KeyCode::Insert)}},  // rxvt Shift+Ins
      {"\x1b[1;6C", {k(KeyCode::CtrlRight)}},
      {"\x1b[1;3D", {k(KeyCode::NoFunction)}},
      {"\x1b[1;7C", {k(KeyCode::NoFunction)}},
      {"\x1b[1;9F", {k(KeyCode::NoFunction)}},
      {"\x1b[3;5~", {k(KeyCode::NoFunction)}},
      {"\x1b[2;5~", {k(KeyCode::NoFunction)}},
      {"\x1b[1;5A", {k(KeyCode::NoFunction)}},
  });
}

// All function keys share one code, and the key's number is not kept. Unlike with the editing
// keys, Shift or Ctrl does not turn them into NoFunction: "\x1b[15;5~" is still Function.
TEST(KeyDecoderTable, FunctionKeys) {
  expectDecodes({
      {"\x1bOP", {k(KeyCode::Function)}},      {"\x1bOS", {k(KeyCode::Function)}},
      {"\x1b[11~", {k(KeyCode::Function)}},    {"\x1b[15~", {k(KeyCode::Function)}},
      {"\x1b[17~", {k(KeyCode::Function)}},    {"\x1b[21~", {k(KeyCode::Function)}},
      {"\x1b[23~", {k(KeyCode::Function)}},    {"\x1b[24~", {k(KeyCode::Function)}},
      {"\x1b[[A", {k(KeyCode::Function)}},     {"\x1b[[E", {k(KeyCode::Function)}},
      {"\x1b[1;2P", {k(KeyCode::Function)}},   {"\x1b[1;5S", {k(KeyCode::Function)}},
      {"\x1b[15;5~", {k(KeyCode::Function)}},  {"\x1b[25~", {k(KeyCode::Function)}},
      {"\x1b[23$", {k(KeyCode::Function)}},    {"\x1b[11^", {k(KeyCode::Function)}},
      {"\x1bO2P", {k(KeyCode::Function)}},
  });
}

// An unknown sequence must be consumed up to its final byte and count once; otherwise its tail,
// say the "99~" of "\x1b[99~", would be typed as text. The parameter 9999999999 does not fit in 32
// bits and must still end as a plain unknown key. The rows without a final byte, such as "\x1b["
// and "\x1bO", are resolved by the timeout in decodeAll.
TEST(KeyDecoderTable, UnknownSequencesGiveOneNoFunction) {
  expectDecodes({
      {"\x1b[Z", {k(KeyCode::NoFunction)}},        {"\x1b[99~", {k(KeyCode::NoFunction)}},
      {"\x1b[9999999999~", {k(KeyCode::NoFunction)}},
      {"\x1b[[Z", {k(KeyCode::NoFunction)}},       {"\x1bOz", {k(KeyCode::NoFunction)}},
      {"\x1b[1 q", {k(KeyCode::NoFunction)}},      {"\x1b[27;5;13~", {k(KeyCode::NoFunction)}},
      {"\x1b[97;5u", {k(KeyCode::NoFunction)}},    {"\x1b[E", {k(KeyCode::NoFunction)}},
      // Alt+key
      {"\x1bx", {k(KeyCode::NoFunction)}},         {"\x1b[", {k(KeyCode::NoFunction)}},
      {"\x1bO", {k(KeyCode::NoFunction)}},         {"\x1b\xd0\xb4", {k(KeyCode::NoFunction)}},
      // cut off by a control byte, which then counts on its own
      {"\x1b[1;5\r", {k(KeyCode::NoFunction), k(KeyCode::Enter)}},
      {"\x1b[\x03", {k(KeyCode::NoFunction), k(KeyCode::Break)}},
      {"\x1bO\x7f", {k(KeyCode::NoFunction), k(KeyCode::Backspace)}},
      {"\x1b[1;5", {k(KeyCode::NoFunction)}},
  });
}

// In the X10 form the three bytes after "\x1b[M" are raw data. The row "\x1b[M\x1b\r\x03" picks
// bytes that would otherwise read as Escape, Enter and Break. Only the paste markers vanish; what
// stands between them is decoded as ordinary typing.
TEST(KeyDecoderTable, ReportsAndPasteMarkersYieldNothing) {
  expectDecodes({
      {"\x1b[200~", {}},
      {"\x1b[201~", {}},
      {"\x1b[I", {}},
      {"\x1b[O", {}},
      {"\x1b[<0;10;5M", {}},
      {"\x1b[<3;10;5m", {}},
      {"\x1b[M \x21\x7f", {}},  // X10 mouse: raw coordinate bytes
      {"\x1b[M\x1b\r\x03", {}},
      {"\x1b[32;10;5M", {}},
      {"\x1b[?1;2c", {}},
      {"\x1b[200~w\r\x1b[201~", {charKey('w'), k(KeyCode::Enter)}},
  });
}

// Strings a terminal sends (titles, colour and status reports) never become
// typed text: the line typed after one is exactly what was typed.
TEST(KeyDecoderTable, TerminalStringsYieldNothing) {
  // If a long string were given up on part of the way, the rest of its letters would show up as
  // Char keys before the final 'b' or 'c'.
  const std::string long5k(5000, 'a');
  const std::string long10k(10000, 'b');
  // Several literals are split after "\x07" on purpose: a hex escape takes every hex digit that
  // follows, so "\x07d" would be the single byte 0x7D instead of BEL and the letter 'd'.
  expectDecodes({
      {"\x1b]0;title\x07" "d\r", {charKey('d'), k(KeyCode::Enter)}},         // OSC ... BEL
      {"\x1b]0;title\x1b\\" "d\r", {charKey('d'), k(KeyCode::Enter)}},      // OSC ... ST
      {"\x1b]11;rgb:0000/0000/0000\x07\x1b[D", {k(KeyCode::Left)}},
      {"\x1b]2;заголовок\x07" "a", {charKey('a')}},                           // UTF-8 inside
      {"\x1bP1$r0m\x1b\\" "x", {charKey('x')}},                               // DCS
      {"\x1b_Gi=1;OK\x1b\\" "x", {charKey('x')}},                             // APC
      {"\x1b^private\x07" "x", {charKey('x')}},                                // PM
      {"\x1bXsos text\x1b\\" "x", {charKey('x')}},                            // SOS
      {"\x1b]0;title", {}},                                                     // never ended
      // control bytes inside are ignored, as terminals do
      {"\x1b]12;rgb:11\x01\x02/22/33\x07" "x", {charKey('x')}},
      {"\x1b]0;tit\rd", {}},
      {"\x1b]0;t\r\n\t\x7fitle\x07" "x", {charKey('x')}},
      // CAN and SUB cancel it; Ctrl+C and an Esc that does not begin ST
      // end it and count anew
      {"\x1b]0;tit\x18" "x", {charKey('x')}},
      {"\x1bPtit\x1a" "x", {charKey('x')}},
      {"\x1b]0;tit\x03", {k(KeyCode::Break)}},
      {"\x1b]0;tit\x1b[Dd", {k(KeyCode::Left), charKey('d')}},
      // swallowed whole whatever its length
      {"\x1b]0;" + long5k + "\x07" "b", {charKey('b')}},
      {"\x1bP" + long10k + "\x1b\\" "c", {charKey('c')}},
  });
}

// Esc with a printable key after it is Alt+key and gives one NoFunction, but Esc before a control
// byte gives two keys. In "\x1b\x1b[D" the first Esc is released and the second still begins its
// own sequence, hence Escape and then Left.
TEST(KeyDecoderTable, EscBeforeAControlByteIsAKeyOfItsOwn) {
  expectDecodes({
      {"\x1b\r", {k(KeyCode::Escape), k(KeyCode::Enter)}},
      {"\x1b\x1b", {k(KeyCode::Escape), k(KeyCode::Escape)}},
      {"\x1b\x1b[D", {k(KeyCode::Escape), k(KeyCode::Left)}},
      {"\x1b\x7f", {k(KeyCode::Escape), k(KeyCode::Backspace)}},
  });
}

// A character outside the code page gives one NoFunction however many bytes it takes: the three
// bytes of the first letter in the "日a" row count once, and the 'a' after it is typed normally.
TEST(KeyDecoderText, Utf8BecomesCodePageCharacters) {
  expectDecodes({
      {"a", {charKey('a')}},
      {" ~", {charKey(' '), charKey('~')}},
      {"команда", chars("команда"_cp866)},
      {"ЁёЯя№", chars("ЁёЯя№"_cp866)},
      {"\xe2\x96\x88", {charKey(0xDB)}},  // full block
      {"\xc2\xa0", {charKey(0xFF)}},      // no-break space
      {"€", {k(KeyCode::NoFunction)}},    // not in the code page: the editor beeps
      {"日a", {k(KeyCode::NoFunction), charKey('a')}},
      {"\xf0\x9f\x98\x80", {k(KeyCode::NoFunction)}},
      {"\xe2\x98\xba", {k(KeyCode::NoFunction)}},  // the glyph of 0x01 is never typed text
  });
}

// A run of bytes that cannot start a character is reported once, so "\x80\x81\xbf" is one
// NoFunction and not three. A broken character must not take the next one with it: in
// "\xd0\xd0\xb4" the first lead byte is the bad one, and the second still pairs with 0xB4 to give
// 0xA4. Overlong forms are refused although their bits spell a valid character: 0xC0 0xAF would
// compute to 0x2F, the slash.
TEST(KeyDecoderText, InvalidUtf8GivesOneNoFunctionPerBadSequence) {
  expectDecodes({
      {"\x80", {k(KeyCode::NoFunction)}},
      {"\x80\x81\xbf" "a", {k(KeyCode::NoFunction), charKey('a')}},
      {"\xd0" "a", {k(KeyCode::NoFunction), charKey('a')}},
      {"\xd0\xd0\xb4", {k(KeyCode::NoFunction), charKey(0xA4)}},
      {"\xe2\x82" "x", {k(KeyCode::NoFunction), charKey('x')}},
      {"\xc0\xaf", {k(KeyCode::NoFunction)}},          // overlong '/'
      {"\xa0\xc0\xaf\xf8\xc1", {k(KeyCode::NoFunction)}},  // no byte of it can start a character
      {"\xe0\x80\xaf", {k(KeyCode::NoFunction)}},      // overlong
      {"\xed\xa0\x80", {k(KeyCode::NoFunction)}},      // surrogate
      {"\xf4\x90\x80\x80", {k(KeyCode::NoFunction)}},  // above U+10FFFF
      {"\xff\xfe" "b", {k(KeyCode::NoFunction), charKey('b')}},
      {"\xd0", {k(KeyCode::NoFunction)}},              // cut off by the timeout
      {"\xbf\x1b[D", {k(KeyCode::NoFunction), k(KeyCode::Left)}},
  });
}

// Whatever the chunking, the keys are the same.
TEST(KeyDecoderChunks, EverySplitPointGivesTheSameKeys) {
  // The inputs mix CSI, SS3, mouse, paste and string sequences with multi-byte letters and stray
  // bytes, so that the cuts fall inside many kinds of unfinished input.
  const std::vector<std::string> inputs = {
      "\x1b[1;5Dкоманда\x1b[3~\r",
      "\x1bOP\xe2\x82\xac\x1b[200~ab\x1b[201~\x1b[<0;1;2M\x1b[8^",
      "\x80\x81z\x1b[[A\x1b[M !!\xd0\xb4\x1b\x1b[C",
      "\x1b]0;title\x07" "d\x1bP1$r0m\x1b\\\r\x1b]0;\xd0\xb4\x1b\\" "a\x1b_x\x1b\x1b[A",
  };
  for (const std::string& input : inputs) {
    const std::string whole = describe(decodeAll(input));
    for (std::size_t split = 1; split < input.size(); ++split) {
      KeyDecoder decoder;
      decoder.feed(std::string_view(input).substr(0, split));
      // Drained before the second half arrives, and without a timeout: a key released too early,
      // such as Escape for an Esc that ends the first half, would change the result.
      Keys keys = drain(decoder);
      decoder.feed(std::string_view(input).substr(split));
      decoder.timeout();
      for (const Key& key : drain(decoder)) keys.push_back(key);
      EXPECT_EQ(describe(keys), whole) << "input: \"" << escaped(input) << "\" split at " << split;
    }
    // The hardest chunking: next() is asked after each byte, so it must hold back every unfinished
    // sequence without losing the bytes already seen.
    KeyDecoder bytewise;
    Keys keys;
    for (char c : input) {
      bytewise.feed(std::string_view(&c, 1));
      for (const Key& key : drain(bytewise)) keys.push_back(key);
    }
    bytewise.timeout();
    for (const Key& key : drain(bytewise)) keys.push_back(key);
    EXPECT_EQ(describe(keys), whole) << "input fed byte by byte: \"" << escaped(input) << '"';
  }
}

// GoogleTest builds a new fixture for each test, so the decoder starts empty. Unlike decodeAll,
// feed() signals no timeout, which lets a test look at the state while a sequence is pending.
class KeyDecoderTimeout : public ::testing::Test {
 protected:
  Keys feed(std::string_view bytes) {
    decoder.feed(bytes);
    return drain(decoder);
  }
  Keys timeout() {
    decoder.timeout();
    return drain(decoder);
  }
  KeyDecoder decoder;
};

TEST_F(KeyDecoderTimeout, LoneEscWaitsThenBecomesEscape) {
  EXPECT_EQ(describe(feed("\x1b")), "(nothing)");
  EXPECT_TRUE(decoder.waitingForMore());
  EXPECT_EQ(describe(timeout()), "Escape");
  EXPECT_FALSE(decoder.waitingForMore());
}

// An Esc and its remaining bytes may arrive in separate reads. While no timeout falls between them
// they make one Left and no Escape.
TEST_F(KeyDecoderTimeout, SequenceCompletedBeforeTheTimeoutIsOneKey) {
  feed("\x1b");
  EXPECT_EQ(describe(feed("[")), "(nothing)");
  EXPECT_TRUE(decoder.waitingForMore());
  EXPECT_EQ(describe(feed("D")), "Left");
  EXPECT_FALSE(decoder.waitingForMore());
}

TEST_F(KeyDecoderTimeout, BytesAfterTheTimeoutStartAnew) {
  feed("\x1b");
  EXPECT_EQ(describe(timeout()), "Escape");
  // The Esc has already been given out as a key, so "[D" is now the two typed characters 0x5B and
  // 0x44 and not the tail of Left.
  EXPECT_EQ(describe(feed("[D")), "Char(0x5B) Char(0x44)");
}

TEST_F(KeyDecoderTimeout, CutOffSequenceIsOneNoFunction) {
  feed("\x1b[1;5");
  EXPECT_EQ(describe(timeout()), "NoFunction");
  EXPECT_EQ(describe(feed("D")), "Char(0x44)");
}

TEST_F(KeyDecoderTimeout, KeysBeforeAPendingEscAreReadyAtOnce) {
  EXPECT_EQ(describe(feed("a\x1b")), "Char(0x61)");
  EXPECT_TRUE(decoder.waitingForMore());
  EXPECT_EQ(describe(timeout()), "Escape");
  // The first timeout used up the pending Esc; a second one must not produce another Escape.
  EXPECT_EQ(describe(timeout()), "(nothing)");
}

TEST_F(KeyDecoderTimeout, ClearDropsTypeaheadAndThePendingSequence) {
  feed("abc\x1b[1;");
  decoder.clear();
  EXPECT_FALSE(decoder.waitingForMore());
  // With the pending "\x1b[1;" dropped, this D is a plain letter and not the final byte of the old
  // sequence.
  EXPECT_EQ(describe(feed("D")), "Char(0x44)");
}

// A sequence without end neither grows the pending bytes nor types its digits.
TEST_F(KeyDecoderTimeout, EndlessSequenceIsCappedAndSkipped) {
  feed("\x1b[");
  Keys keys;
  for (int chunk = 0; chunk < 1000; ++chunk) {
    for (const Key& key : feed(std::string(100, '1'))) keys.push_back(key);
    // Already after the first chunk, 102 bytes in all, the decoder has stopped waiting: it has
    // given its one NoFunction and merely skips what follows.
    EXPECT_FALSE(decoder.waitingForMore()) << "chunk " << chunk;
  }
  EXPECT_EQ(describe(keys), "NoFunction");
  // Skipping lasts until a final byte. Of ";5Da" the parameters and the D still belong to the
  // endless sequence, so only the 'a' is typed.
  EXPECT_EQ(describe(feed(";5Da")), "Char(0x61)");
}

// A pause is the other way out of the skipping. Without it the digits "12" would be swallowed as
// further parameters.
TEST_F(KeyDecoderTimeout, TimeoutEndsTheSkippingOfAnEndlessSequence) {
  EXPECT_EQ(describe(feed("\x1b[" + std::string(500, '9'))), "NoFunction");
  timeout();
  EXPECT_EQ(describe(feed("12")), "Char(0x31) Char(0x32)");
}

// A terminal's string may be split by a pause of the line; only its end,
// or dropping the typeahead, ends it.
TEST_F(KeyDecoderTimeout, ATerminalStringOutlastsAPause) {
  EXPECT_EQ(describe(feed("\x1b]0;ti")), "(nothing)");
  // An open string is not reported as waiting, and the timeout that follows gives no key, unlike
  // for a cut-off key sequence.
  EXPECT_FALSE(decoder.waitingForMore());
  EXPECT_EQ(describe(timeout()), "(nothing)");
  EXPECT_EQ(describe(feed("tle\x1b")), "(nothing)");
  EXPECT_TRUE(decoder.waitingForMore());  // the Esc may begin ST
  EXPECT_EQ(describe(feed("\\d")), "Char(0x64)");
  // Opens a second string and clears in the middle of it. The "tle" that was swallowed above is
  // now typed, which shows that clear() also leaves the string state.
  feed("\x1b]0;ti");
  decoder.clear();
  EXPECT_EQ(describe(feed("tle")), "Char(0x74) Char(0x6C) Char(0x65)");
}

// While the terminal owes an answer, its Esc may come alone and the rest a
// while later (a slow line): the pending bytes wait kReplyWaitMs, so the
// answer is still one report and types nothing.
TEST_F(KeyDecoderTimeout, AnAnswerSplitAfterItsEscWaitsLongerWhileOneIsOwed) {
  EXPECT_EQ(decoder.waitMs(), KeyDecoder::kEscTimeoutMs);
  decoder.expectReply(true);
  EXPECT_EQ(describe(feed("\x1b")), "(nothing)");
  EXPECT_TRUE(decoder.waitingForMore());
  // waitMs() follows expectReply(): the longer wait holds only while a reply is owed, and the last
  // line of the test checks that it falls back to the Esc timeout.
  EXPECT_EQ(decoder.waitMs(), KeyDecoder::kReplyWaitMs);
  EXPECT_EQ(describe(feed("]12;rgb:1111/2222/3333")), "(nothing)");
  EXPECT_EQ(describe(feed("\x1b")), "(nothing)");
  EXPECT_EQ(describe(feed("\\a")), "Char(0x61)");
  EXPECT_EQ(decoder.nextReport(), "]12;rgb:1111/2222/3333");
  decoder.expectReply(false);
  EXPECT_EQ(decoder.waitMs(), KeyDecoder::kEscTimeoutMs);
}

TEST(KeyDecoderPaste, ThousandsOfBytesComeThroughInOrder) {
  std::string paste = "\x1b[200~";
  Keys expected;
  for (int i = 0; i < 400; ++i) {
    // Inside a paste "\r\n" stays two keys, Enter and then CtrlJ; nothing merges them. One round
    // is 21 bytes and 14 keys, so 400 rounds and the two 6-byte markers make 8412 bytes and 5600
    // keys.
    paste += "wasd команда\r\n";
    for (const Key& key : chars("wasd команда"_cp866)) expected.push_back(key);
    expected.push_back(k(KeyCode::Enter));
    expected.push_back(k(KeyCode::CtrlJ));
  }
  paste += "\x1b[201~";
  ASSERT_GT(paste.size(), 8000u);

  KeyDecoder decoder;
  Keys keys;
  for (std::size_t at = 0; at < paste.size(); at += 4095) {  // reads split sequences and letters
    // substr shortens the last piece by itself: the feeds are 4095, 4095 and 222 bytes long.
    decoder.feed(std::string_view(paste).substr(at, 4095));
    for (const Key& key : drain(decoder)) keys.push_back(key);
  }
  EXPECT_FALSE(decoder.waitingForMore());
  EXPECT_EQ(describe(keys), describe(expected));
}

// Both sequences are as long as built-in ones. For "\x7f" the built-in meaning is Backspace, and
// the registered Delete must replace it; "\x08" was not registered and keeps Backspace.
TEST(KeyDecoderExtraSequences, TerminalOwnSequenceWinsOnEqualLength) {
  KeyDecoder decoder;
  ASSERT_TRUE(decoder.addSequence("\x7f", k(KeyCode::Delete)));  // a terminal whose Del sends DEL
  ASSERT_TRUE(decoder.addSequence("\x1b[1;5D", k(KeyCode::CtrlLeft)));
  decoder.feed("\x7f\x1b[1;5D\x08");
  EXPECT_EQ(describe(drain(decoder)), "Delete CtrlLeft Backspace");
}

// After "\x1b[1" the registered Insert already matches, but a '~' would make the longer built-in
// Home, so the decoder holds the key until the next byte or the timeout decides. In "\x1b[Ax" the
// 'x' rules out the registered "\x1b[A\x1b[B", so the decoder falls back to the built-in Up, which
// has no function, and then types the 'x'.
TEST(KeyDecoderExtraSequences, LongestMatchWins) {
  KeyDecoder decoder;
  ASSERT_TRUE(decoder.addSequence("\x1b[1", k(KeyCode::Insert)));
  ASSERT_TRUE(decoder.addSequence("\x1b[A\x1b[B", k(KeyCode::Home)));
  const std::vector<Case> cases = {
      {"\x1b[1~", {k(KeyCode::Home)}},      // the built-in sequence is longer
      {"\x1b[1", {k(KeyCode::Insert)}},     // cut off: the extra one is the longest
      {"\x1b[A\x1b[B", {k(KeyCode::Home)}},
      {"\x1b[A", {k(KeyCode::NoFunction)}},
      {"\x1b[Ax", {k(KeyCode::NoFunction), charKey('x')}},
  };
  for (const Case& c : cases) {
    decoder.feed(c.bytes);
    // All rows share one decoder because the registered sequences live in it; the timeout settles
    // each row, so that nothing pending leaks into the next one.
    decoder.timeout();
    EXPECT_EQ(describe(drain(decoder)), describe(c.keys)) << "input: \"" << escaped(c.bytes) << '"';
  }
}

TEST(KeyDecoderExtraSequences, PrefixOfALongerOneWaitsForMore) {
  KeyDecoder decoder;
  ASSERT_TRUE(decoder.addSequence("\x1b[A\x1b[B", k(KeyCode::Home)));
  decoder.feed("\x1b[A");
  // "\x1b[A" is complete as a built-in key, yet it is also the start of a registered sequence, so
  // it must be held back. The rest then arrives in two pieces and the whole gives one Home, with
  // no NoFunction before it.
  EXPECT_TRUE(decoder.waitingForMore());
  EXPECT_EQ(describe(drain(decoder)), "(nothing)");
  decoder.feed("\x1b");
  decoder.feed("[B");
  EXPECT_EQ(describe(drain(decoder)), "Home");
}

// Refused are the empty sequence, those that begin with a character the player can type, and those
// longer than kMaxSequence; the last one is two bytes over that limit. The feed at the end shows
// that a refused sequence leaves no trace: both letters are still typed as themselves.
TEST(KeyDecoderExtraSequences, RefusesWhatWouldBreakTyping) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.addSequence("", k(KeyCode::Home)));
  EXPECT_FALSE(decoder.addSequence("a", k(KeyCode::Home)));
  EXPECT_FALSE(decoder.addSequence("\xd0\xb4", k(KeyCode::Home)));
  EXPECT_FALSE(decoder.addSequence("\x1b[" + std::string(KeyDecoder::kMaxSequence, '1'), k(KeyCode::Home)));
  decoder.feed("a\xd0\xb4");
  EXPECT_EQ(describe(drain(decoder)), "Char(0x61) Char(0xA4)");
}

}  // namespace
}  // namespace terminal

// clang-format on
