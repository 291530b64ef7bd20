/*
 * Parses JSON text into integer and string values in one forward pass, recovering from damaged
 * values but giving up on broken structure. Parse() makes a Reader, whose Run() walks the object's
 * members; Member() keeps a value or notes it as set aside, and String() mends bad bytes as it
 * goes. The methods share the cursor p_, the line count and the result out_, and a token reader
 * that succeeds leaves the cursor just past its token. One that fails stores its message in
 * problem_ and returns false, which Run() turns into a result without keys.
 */
#include "platform/storage/StoreText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace store_text {
namespace {
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The lead byte carries the length and the top bits, and each byte after it six more bits. U+00E9
// gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Nothing is checked here: the caller keeps
// surrogates and values above 0x10FFFF out.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The length of the well-formed UTF-8 sequence at `p` (Unicode's table of
// well-formed byte sequences), or 0 when it is not one; `bad` is then how
// many bytes to replace (the maximal part that could have begun one).
size_t Utf8Length(const unsigned char* p, const unsigned char* end, size_t& bad) {
  const unsigned char c = p[0];
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and 0x80 to 0xBF only continue a
  // sequence, so they all fall through to the one-byte replacement.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // A lower second byte would be an overlong form of a code point that fits in two bytes.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    // A higher second byte would pass U+10FFFF, the last code point.
    if (c == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (size_t i = 1; i < n; ++i) {
    if (p + i >= end) {
      bad = i;
      return 0;
    }
    const unsigned char b = p[i];
    const unsigned char low = i == 1 ? lo : 0x80, high = i == 1 ? hi : 0xBF;
    if (b < low || b > high) {
      // The offending byte is not counted, as it may begin something valid: E2 82 followed by 'A'
      // stops at i = 2, so two bytes become one U+FFFD and 'A' is read on its own.
      bad = i;
      return 0;
    }
  }
  return n;
}

// Points into the caller's text, which must outlive it, and serves a single Run(), since the
// result is moved out at the end.
class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  Parsed Run() {
    // A byte order mark is not JSON white space, so left in place it would be taken for the start
    // of a bad value.
    if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;
    SkipSpace();
    if (p_ == end_) return Broken("the file is empty");
    if (*p_ != '{') {
      // Another kind of value: a store it is not, though it is JSON.
      const char* kind = nullptr;
      // The value is read to its end first, so text that is cut short counts as broken rather than
      // as another kind of value.
      if (!SkipValue(kind)) return Broken(problem_);
      SkipSpace();
      if (p_ != end_) return Broken(At("unexpected text after the value"));
      out_.notAnObject = true;
      out_.structureProblem = std::string("holds ") + kind + ", not an object";
      return std::move(out_);
    }
    ++p_;
    SkipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
    } else {
      for (;;) {
        SkipSpace();
        if (p_ == end_) return Broken(At("the file ends before the object closes"));
        if (*p_ != '"') return Broken(At("expected a key in double quotes"));
        std::string key;
        if (!String(key)) return Broken(problem_);
        SkipSpace();
        if (p_ == end_ || *p_ != ':') return Broken(At("expected ':' after key \"" + Printable(key) + "\""));
        ++p_;
        SkipSpace();
        if (p_ == end_) return Broken(At("the file ends before the value of key \"" + Printable(key) + "\""));
        // Taken before the value is read, because a string or a nested value can contain newlines
        // that move line_ on.
        const int valueLine = line_;
        if (!Member(key, valueLine)) return Broken(problem_);
        SkipSpace();
        if (p_ == end_) return Broken(At("the file ends before the object closes"));
        if (*p_ == ',') {
          ++p_;
          // The next round insists on a key, so a trailing comma as in {"a":1,} is a structural
          // error.
          continue;
        }
        if (*p_ == '}') {
          ++p_;
          break;
        }
        return Broken(At("expected ',' or '}' after the value of key \"" + Printable(key) + "\""));
      }
    }
    SkipSpace();
    if (p_ != end_) return Broken(At("unexpected text after the object"));
    return std::move(out_);
  }

 private:
  // A key's value: kept when it is an integer in range or a string, noted
  // and left out otherwise.
  bool Member(const std::string& key, int line) {
    const std::string forKey = " for key \"" + Printable(key) + "\"";
    if (*p_ == '"') {
      std::string s;
      if (!String(s)) return false;
      out_.keys[key] = Key{std::move(s), line};
      return true;
    }
    if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
      const char* kind = nullptr;
      long long value = 0;
      if (!Number(kind, value)) return false;
      if (kind) {
        // The last occurrence of a repeated key decides, even when its value cannot be kept:
        // {"a":1,"a":2.5} ends with no "a" at all, not with 1.
        out_.keys.erase(key);
        out_.setAside.push_back({line, kind + forKey});
      } else {
        // The cast loses nothing: a null kind means Number() found the value within the int range.
        out_.keys[key] = Key{static_cast<int>(value), line};
      }
      return true;
    }
    const char* kind = nullptr;
    if (!SkipValue(kind)) return false;
    out_.keys.erase(key);
    out_.setAside.push_back({line, kind + forKey});
    return true;
  }

  // A number; `kind` stays null for an integer that fits an int, else names
  // what it is.
  bool Number(const char*& kind, long long& value) {
    const char* start = p_;
    if (*p_ == '-') ++p_;
    if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) return Fail(At("a '-' without digits"));
    // JSON has no leading zeros, so the token ends after a first 0. For 012 the value is 0, and
    // the caller then rejects the 1 that follows as unexpected text.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    bool fraction = false, exponent = false;
    if (p_ < end_ && *p_ == '.') {
      fraction = true;
      ++p_;
      if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) return Fail(At("a '.' without digits after it"));
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      exponent = true;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) return Fail(At("an exponent without digits"));
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    // strtod() needs a terminating null, which a string_view does not promise, hence the copy.
    const std::string token(start, p_);
    // The spelling decides, not the value: 1.0 and 1e3 are whole numbers but are still set aside.
    // 1e309 overflows to infinity and is named as out of range instead.
    if (fraction || exponent) {
      const double d = std::strtod(token.c_str(), nullptr);
      kind = !std::isfinite(d) ? "a number out of range"
             : fraction        ? "a fractional number"
                               : "a number with an exponent";
      return true;
    }
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // Two limits apply: from_chars() reports what does not fit a long long, and the comparisons
    // catch the rest, such as 2147483648, which parses but is one past INT_MAX.
    if (ec != std::errc() || end != token.data() + token.size() || value < INT_MIN || value > INT_MAX)
      kind = "an integer out of range";
    return true;
  }

  // Any JSON value that is not kept (a boolean, null, an object, an array,
  // or, at the top, a string or a number), read to its end.
  bool SkipValue(const char*& kind, int depth = 0) {
    // Each level of nesting is another recursive call, so without a limit a long run of opening
    // brackets could exhaust the stack.
    if (depth > 512) return Fail(At("values nested too deeply"));
    if (p_ == end_) return Fail(At("the file ends where a value should be"));
    // Only the word's own bytes are compared. In "truex" the word matches, and the caller then
    // fails on the x, where it expects a comma, a closing bracket or the end.
    auto word = [&](std::string_view w, const char* k) {
      if (static_cast<size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w)
        return Fail(At("unexpected text where a value should be"));
      p_ += w.size();
      kind = k;
      return true;
    };
    switch (*p_) {
      case 't': return word("true", "a boolean");
      case 'f': return word("false", "a boolean");
      case 'n': return word("null", "null");
      case '"': {
        // The text is dropped, but bad bytes in it are still noted in out_.mended.
        std::string ignored;
        kind = "a string";
        return String(ignored);
      }
      case '{':
      case '[': {
        const char close = *p_ == '{' ? '}' : ']';
        kind = close == '}' ? "an object" : "an array";
        const char* own = kind;
        ++p_;
        SkipSpace();
        // An empty object or array is accepted only here. Inside the loop a value must follow each
        // comma, so [1,] is refused.
        if (p_ < end_ && *p_ == close) {
          ++p_;
          return true;
        }
        for (;;) {
          SkipSpace();
          if (close == '}') {
            std::string ignored;
            if (p_ == end_ || *p_ != '"') return Fail(At("expected a key in double quotes"));
            if (!String(ignored)) return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return Fail(At("expected ':' after a key"));
            ++p_;
            SkipSpace();
          }
          const char* inner = nullptr;
          if (!SkipValue(inner, depth + 1)) return false;
          SkipSpace();
          if (p_ == end_) return Fail(At("the file ends inside " + std::string(own)));
          if (*p_ == ',') {
            ++p_;
            continue;
          }
          if (*p_ == close) {
            ++p_;
            kind = own;
            return true;
          }
          return Fail(At(std::string("expected ',' or '") + close + "'"));
        }
      }
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
          long long ignored = 0;
          const char* numberKind = nullptr;
          if (!Number(numberKind, ignored)) return false;
          kind = "a number";
          return true;
        }
        return Fail(At("unexpected text where a value should be"));
    }
  }

  // A string, at its opening quote. Bad bytes in it are read as U+FFFD and
  // noted; only a string the file ends inside is a failure.
  bool String(std::string& out) {
    // Kept because raw newlines inside the string advance line_, while the error should name the
    // line where the string opened.
    const int startLine = line_;
    ++p_;
    for (;;) {
      if (p_ == end_) return Fail("line " + std::to_string(startLine) + ": the file ends inside a string");
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        Escape(out);
        continue;
      }
      if (c < 0x20) {
        // Noted before line_ advances, so a raw newline is reported on the line it ends.
        Mend("a raw control character (byte " + Hex(c) + ") in a string");
        if (c == '\n') ++line_;
        out += kReplacement;
        ++p_;
        continue;
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++p_;
        continue;
      }
      size_t bad = 0;
      const auto* u = reinterpret_cast<const unsigned char*>(p_);
      const size_t n = Utf8Length(u, reinterpret_cast<const unsigned char*>(end_), bad);
      if (n == 0) {
        Mend("bytes that are not UTF-8 in a string");
        out += kReplacement;
        // Utf8Length() sets bad to at least 1 whenever it returns 0, so the loop moves forward.
        p_ += bad;
        continue;
      }
      out.append(p_, n);
      p_ += n;
    }
  }

  // One escape, at its backslash.
  void Escape(std::string& out) {
    ++p_;
    if (p_ == end_) return;  // the string's end reports it
    const char e = *p_++;
    switch (e) {
      case '"': out += '"'; return;
      case '\\': out += '\\'; return;
      case '/': out += '/'; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'n': out += '\n'; return;
      case 'r': out += '\r'; return;
      case 't': out += '\t'; return;
      case 'u': break;
      // The backslash and the byte after it become one U+FFFD together. If that byte begins a
      // longer UTF-8 sequence, String() meets the remaining bytes on their own and mends them
      // separately.
      default: {
        const unsigned char u = static_cast<unsigned char>(e);
        const std::string shown = u >= 0x20 && u < 0x7f ? std::string(1, e) : Hex(u);
        Mend("an unknown escape \\" + shown + " in a string");
        if (e == '\n') ++line_;
        out += kReplacement;
        return;
      }
    }
    unsigned cp = 0;
    if (!Hex4(cp)) {
      Mend("a \\u escape without four hex digits in a string");
      out += kReplacement;
      return;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A high surrogate needs its low half right after it.
      unsigned low = 0;
      const char* save = p_;
      if (end_ - p_ >= 2 && p_[0] == '\\' && p_[1] == 'u') {
        p_ += 2;
        if (Hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
          AppendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
          return;
        }
        p_ = save;
      }
      Mend("an unpaired surrogate escape \\u" + Hex4Text(cp) + " in a string");
      out += kReplacement;
      return;
    }
    // A valid pair consumes its low half above, so a low half seen here has no partner.
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
      Mend("an unpaired surrogate escape \\u" + Hex4Text(cp) + " in a string");
      out += kReplacement;
      return;
    }
    AppendUtf8(out, cp);
  }

  // Reads four hex digits of either case, the highest first, shifting the earlier ones up four
  // bits each time. The cursor and cp change only on success, which lets Escape() carry on from
  // the same place after a failure.
  bool Hex4(unsigned& cp) {
    if (end_ - p_ < 4) return false;
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = p_[i];
      v <<= 4;
      if (h >= '0' && h <= '9')
        v |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        v |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        v |= static_cast<unsigned>(h - 'A' + 10);
      else
        return false;
    }
    p_ += 4;
    cp = v;
    return true;
  }

  static std::string Hex4Text(unsigned v) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (int shift = 12; shift >= 0; shift -= 4) s += digits[(v >> shift) & 15];
    return s;
  }
  static std::string Hex(unsigned char c) {
    static const char* digits = "0123456789abcdef";
    return std::string("0x") + digits[c >> 4] + digits[c & 15];
  }
  // A key as an error line shows it: at most 40 bytes, control bytes escaped.
  static std::string Printable(const std::string& key) {
    std::string out;
    for (unsigned char c : key) {
      // Tested before a byte is added, so a key of exactly 40 plain bytes is shown whole and the
      // dots appear only when more follows.
      if (out.size() >= 40) return out + "...";
      if (c < 0x20 || c == 0x7f) {
        static const char* digits = "0123456789abcdef";
        out += '\\';
        out += 'x';
        out += digits[c >> 4];
        out += digits[c & 15];
      } else {
        out += static_cast<char>(c);
      }
    }
    return out;
  }

  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) {
      // Only '\n' counts, so a "\r\n" ending is one line.
      if (*p_ == '\n') ++line_;
      ++p_;
    }
  }
  // The kind is the message text itself: byte 0x01 twice on one line gives one note, while 0x01
  // and 0x02 give two.
  void Mend(const std::string& what) {
    // One note per kind and line is enough.
    for (const Note& n : out_.mended)
      if (n.line == line_ && n.what == what) return;
    out_.mended.push_back({line_, what});
  }
  std::string At(const std::string& what) const { return "line " + std::to_string(line_) + ": " + what; }
  // Returns false so that a reader can record its message and fail in one return statement.
  bool Fail(const std::string& problem) {
    problem_ = problem;
    return false;
  }
  // Starts from a fresh Parsed, so keys and notes gathered before the break are not handed out as
  // if they were the whole store.
  Parsed Broken(const std::string& problem) {
    Parsed broken;
    broken.structureBroken = true;
    broken.structureProblem = problem;
    return broken;
  }

  const char* p_;
  const char* end_;
  // The line p_ stands on, counted from 1. Code that steps over a newline must raise it itself, as
  // SkipSpace(), String() and Escape() do, or later messages name the wrong line.
  int line_ = 1;
  std::string problem_;
  Parsed out_;
};
}  // namespace

Parsed Parse(std::string_view text) { return Reader(text).Run(); }

}  // namespace store_text
