/*
 * Turns recording headers and events into single lines of JSON and back. The writing side formats
 * the numbers with snprintf and passes free text through quoted(), so a quote or newline in
 * terminal output cannot break the line. The parsing side moves a cursor over one line: each parse
 * function asks for tokens in the order it expects and returns nothing at the first mismatch. The
 * cursor is not put back when a value fails, so parsing ends there. A line is accepted only if
 * nothing but blanks follows its closing bracket.
 */
#include "app/asciicast.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "console/utf8.h"

namespace app::asciicast {
namespace {

// Reads JSON text from a line: just the values these lines hold.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // A newline is not skipped, so callers must strip it first; a trailing '\r' is tolerated.
  void skipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r')) ++at_;
  }
  // A false return uses up blanks but no token, so callers can probe for an optional comma or
  // closing bracket and go on.
  bool take(char c) {
    skipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool atEnd() {
    skipSpace();
    return at_ == text_.size();
  }

  // Gathers the characters a number may contain and lets strtod judge them. For "1-2" strtod stops
  // after "1", short of the gathered end, so the result is nothing.
  std::optional<double> number() {
    skipSpace();
    std::size_t start = at_;
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) != 0 || text_[at_] == '-' ||
                                  text_[at_] == '+' || text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
    }
    if (start == at_) return std::nullopt;
    // strtod needs a terminating zero, which a view into the line does not have, hence the copy.
    std::string digits(text_.substr(start, at_ - start));
    char* end = nullptr;
    double value = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) return std::nullopt;
    return value;
  }

  std::optional<std::string> string() {
    if (!take('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return out;
      // JSON allows control bytes in a string only as escapes.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return std::nullopt;
      char e = text_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          auto unit = hex4();
          if (!unit) return std::nullopt;
          char32_t cp = *unit;
          if (cp >= 0xD800 && cp <= 0xDBFF) {  // a surrogate pair
            if (!(take('\\') && take('u'))) return std::nullopt;
            auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return std::nullopt;
          }
          out += console::utf8::encode(cp).view();
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;  // cut short
  }

  // Any value, skipped: the header's fields that are not read.
  bool skipValue() {
    skipSpace();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '"') return string().has_value();
    if (c == '{' || c == '[') {
      char close = c == '{' ? '}' : ']';
      ++at_;
      // The empty object or array is settled here because the loop below demands at least one
      // element.
      if (take(close)) return true;
      do {
        if (c == '{' && !(string() && take(':'))) return false;
        if (!skipValue()) return false;
      } while (take(','));
      return take(close);
    }
    // Only the start is compared: in "truex" the "x" stays unread and makes the caller's next
    // take() fail.
    for (std::string_view word : {"true", "false", "null"}) {
      if (text_.substr(at_).starts_with(word)) {
        at_ += word.size();
        return true;
      }
    }
    return number().has_value();
  }

 private:
  std::optional<char32_t> hex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    unsigned value = 0;
    // from_chars stops at the first character that is not a hex digit, so "00g1" ends early and is
    // refused.
    auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
    if (error != std::errc{} || end != text_.data() + at_ + 4) return std::nullopt;
    at_ += 4;
    return static_cast<char32_t>(value);
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::string quoted(std::string_view text) {
  std::string out = "\"";
  // The bytes must be unsigned: where char is signed, UTF-8 bytes would be negative and fall under
  // the control byte test.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string headerLine(const Header& header, std::string_view term) {
  // The longest possible values make 93 characters, so the buffer holds them; a longer format
  // needs a new count.
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "{\"version\": 2, \"width\": %d, \"height\": %d, \"timestamp\": %lld",
                header.width, header.height, static_cast<long long>(header.timestamp));
  return std::string(numbers) + ", \"title\": " + quoted(header.title) + ", \"env\": {\"TERM\": " + quoted(term) + "}}";
}

// The type goes in unescaped, so it must be a plain character, not a quote or backslash. A time of
// 1.5, type 'o' and data "hi" give [1.500000, "o", "hi"].
std::string eventLine(double time, char type, std::string_view data) {
  char head[48];
  std::snprintf(head, sizeof head, "[%.6f, \"%c\", ", time, type);
  return head + quoted(data) + "]";
}

std::optional<Header> parseHeader(std::string_view line) {
  Reader in(line);
  if (!in.take('{')) return std::nullopt;
  Header header;
  std::optional<double> version;
  if (!in.take('}')) {
    do {
      auto key = in.string();
      if (!key || !in.take(':')) return std::nullopt;
      if (*key == "version" || *key == "width" || *key == "height" || *key == "timestamp") {
        auto value = in.number();
        // Sizes and times that no recording has, NaN among them, are no header.
        if (!value || !(*value >= 0 && *value <= 1e15)) return std::nullopt;
        // The limits come before the casts because converting a double that its target type cannot
        // hold is undefined.
        if ((*key == "width" || *key == "height") && *value > 10000) return std::nullopt;
        if (*key == "version") version = *value;
        if (*key == "width") header.width = static_cast<int>(*value);
        if (*key == "height") header.height = static_cast<int>(*value);
        if (*key == "timestamp") header.timestamp = static_cast<std::int64_t>(*value);
      } else if (*key == "title") {
        auto value = in.string();
        if (!value) return std::nullopt;
        header.title = *value;
      } else if (!in.skipValue()) {
        return std::nullopt;
      }
    } while (in.take(','));
    if (!in.take('}')) return std::nullopt;
  }
  // A missing version also compares unequal to 2.0. A width of 0.5 passes the range test above, is
  // cut to 0 and is refused here.
  if (!in.atEnd() || version != 2.0 || header.width <= 0 || header.height <= 0) return std::nullopt;
  return header;
}

std::optional<Event> parseEvent(std::string_view line) {
  Reader in(line);
  Event event;
  if (!in.take('[')) return std::nullopt;
  auto time = in.number();
  if (!time || !in.take(',')) return std::nullopt;
  auto type = in.string();
  // The type must be exactly one byte, since Event keeps it in a char.
  if (!type || type->size() != 1 || !in.take(',')) return std::nullopt;
  auto data = in.string();
  if (!data || !in.take(']') || !in.atEnd()) return std::nullopt;
  event.time = *time;
  event.type = (*type)[0];
  event.data = std::move(*data);
  return event;
}

}  // namespace app::asciicast
