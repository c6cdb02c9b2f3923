/*
 * Checks the UTF-8 decoder, the encoder and the character helpers against tables of byte
 * sequences. One table of forms serves both directions: each row is decoded and compared, and the
 * rows that decode completely are encoded again and must give back the same bytes. A second table
 * covers whole texts, where bad bytes have to be counted and cut without losing step. Two
 * compile-time checks at the end require the decoder to work in constant expressions.
 */
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using console::utf8::decodeFirst;
using console::utf8::Status;

// What decodeFirst should report for the start of bytes. For a complete form, length is the size
// of the character; a malformed one gives 1, so that a reader can step on by a single byte; a
// truncated one gives the number of bytes present.
struct Form {
  const char* what;
  // A view made from a plain literal ends at the first zero byte, which is why the NUL row states
  // its length.
  std::string_view bytes;
  Status status;
  int length;
  // Compared only for complete forms; the 0 in the other rows is a filler.
  char32_t codePoint;
};

// Each boundary of the valid forms, and one step past it.
// clang-format off
const Form kForms[] = {
    {"NUL", {"\0", 1}, Status::Complete, 1, 0},
    {"last ASCII", "\x7F", Status::Complete, 1, 0x7F},
    {"first two-byte", "\xC2\x80", Status::Complete, 2, 0x80},
    {"Cyrillic", "\xD0\x96", Status::Complete, 2, U'Ж'},
    {"last two-byte", "\xDF\xBF", Status::Complete, 2, 0x7FF},
    {"first three-byte", "\xE0\xA0\x80", Status::Complete, 3, 0x800},
    {"box drawing", "\xE2\x95\xAC", Status::Complete, 3, 0x256C},
    {"last before the surrogates", "\xED\x9F\xBF", Status::Complete, 3, 0xD7FF},
    {"first after the surrogates", "\xEE\x80\x80", Status::Complete, 3, 0xE000},
    {"last three-byte", "\xEF\xBF\xBF", Status::Complete, 3, 0xFFFF},
    {"first four-byte", "\xF0\x90\x80\x80", Status::Complete, 4, 0x10000},
    {"last code point", "\xF4\x8F\xBF\xBF", Status::Complete, 4, 0x10FFFF},
    {"only the first character", "ab", Status::Complete, 1, U'a'},

    {"overlong NUL", "\xC0\x80", Status::Malformed, 1, 0},
    {"overlong slash", "\xC1\xAF", Status::Malformed, 1, 0},
    {"overlong three-byte", "\xE0\x9F\xBF", Status::Malformed, 1, 0},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", Status::Malformed, 1, 0},
    {"first surrogate", "\xED\xA0\x80", Status::Malformed, 1, 0},
    {"last surrogate", "\xED\xBF\xBF", Status::Malformed, 1, 0},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", Status::Malformed, 1, 0},
    {"lead byte F5", "\xF5\x80\x80\x80", Status::Malformed, 1, 0},
    {"byte FF", "\xFF", Status::Malformed, 1, 0},
    {"stray continuation", "\x80", Status::Malformed, 1, 0},
    {"last continuation byte alone", "\xBF" "a", Status::Malformed, 1, 0},
    {"lead byte before ASCII", "\xD0" "a", Status::Malformed, 1, 0},
    {"three-byte broken at its end", "\xE2\x95" "a", Status::Malformed, 1, 0},
    {"lead byte before another lead", "\xD0\xD0\x96", Status::Malformed, 1, 0},

    {"two-byte cut off", "\xD0", Status::Truncated, 1, 0},
    {"three-byte cut off after one", "\xE2", Status::Truncated, 1, 0},
    {"three-byte cut off after two", "\xE2\x95", Status::Truncated, 2, 0},
    {"four-byte cut off after three", "\xF0\x90\x80", Status::Truncated, 3, 0},
    {"surrogate cut off is already malformed", "\xED\xA0", Status::Malformed, 1, 0},
    {"overlong cut off is already malformed", "\xE0\x80", Status::Malformed, 1, 0},
    {"beyond U+10FFFF cut off is already malformed", "\xF4\x90", Status::Malformed, 1, 0},
};
// clang-format on

TEST(Utf8Codec, DecidesEveryForm) {
  for (const Form& form : kForms) {
    const auto d = decodeFirst(form.bytes);
    // Truncated is expected only while more bytes could still complete the character. "\xE2\x95"
    // can become a box-drawing character, but "\xED\xA0" could only become a surrogate, so it is
    // malformed already.
    EXPECT_EQ(d.status, form.status) << form.what;
    EXPECT_EQ(d.length, form.length) << form.what;
    if (form.status == Status::Complete) {
      EXPECT_EQ(d.codePoint, form.codePoint) << form.what;
    }
  }
}

TEST(Utf8Codec, EncodesTheShortestFormAndNothingElse) {
  for (const Form& form : kForms) {
    if (form.status != Status::Complete) continue;
    // A row may hold more than one character, as "ab" does, so only the first length bytes are
    // compared.
    EXPECT_EQ(console::utf8::encode(form.codePoint).view(), form.bytes.substr(0, static_cast<std::size_t>(form.length)))
        << form.what;
  }
  // Size 0 is how encode refuses a number. These two have no complete row in the table, so they
  // are passed in directly.
  EXPECT_EQ(console::utf8::encode(0xD800).size, 0) << "surrogate";
  EXPECT_EQ(console::utf8::encode(0x110000).size, 0) << "beyond U+10FFFF";
}

TEST(Utf8Codec, CountsAndCutsCharactersWithBadBytesAsOneEach) {
  struct Case {
    std::string_view text;
    std::size_t count;
    // The size in bytes of the first two characters. In "×8" the sign takes two bytes and the
    // digit one, giving 3; a bad byte counts as a character of one byte.
    std::size_t firstTwoBytes;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"ab", 2, 2},
      {"Окно", 4, 4},
      {"×8", 2, 3},
      {"\xC0\x80z", 3, 2},     // an overlong form is two bad bytes
      {"\xED\xA0\x80", 3, 2},  // a surrogate is three
      {"a\xE2\x95", 2, 3},     // a cut-off end is one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::utf8::characterCount(c.text), c.count) << c.text;
    // A text with fewer than two characters comes back whole, so the empty one gives 0.
    EXPECT_EQ(console::utf8::firstCharacters(c.text, 2).size(), c.firstTwoBytes) << c.text;
  }
}

// The compile-time literals rest on the same decision.
static_assert(decodeFirst("\xD0\x96").status == Status::Complete);
// The rejecting path has to be usable at compile time as well, not only the one that succeeds.
static_assert(decodeFirst("\xED\xA0\x80").status == Status::Malformed);

}  // namespace
