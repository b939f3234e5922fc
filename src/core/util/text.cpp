/*
 * Converts text between UTF-8 and UTF-16, lower-cases and case-folds UTF-16 one code unit at a
 * time, trims blanks and parses decimal numbers. Neither conversion fails: malformed input becomes
 * U+FFFD and the scan goes on, so both return a string for any input. LowerChar and FoldChar share
 * the alternating parity rule for Latin Extended-A, but FoldChar covers fewer letters, and
 * SameFileName compares through FoldChar alone. The ASCII helpers change only A to Z.
 */
#include "util/text.h"

namespace tv {

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Each input byte gives at most one UTF-16 unit (four bytes give two), so the byte count bounds
  // the output.
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < n) {
    unsigned char c = byte(i);
    // These defaults stand for an invalid lead byte, a stray continuation byte or a truncated
    // sequence: one U+FFFD, then the scan resumes at the next byte.
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (byte(i + 1) & 0xC0) == 0x80) {
      cp = ((c & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
      len = 2;
      // Overlong forms are refused: C0 80 decodes to 0, below 0x80, so both bytes give one U+FFFD.
      if (cp < 0x80) cp = 0xFFFD;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (byte(i + 1) & 0xC0) == 0x80 &&
               (byte(i + 2) & 0xC0) == 0x80) {
      cp = ((c & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
      len = 3;
      if (cp < 0x800) cp = 0xFFFD;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < n && (byte(i + 1) & 0xC0) == 0x80 &&
               (byte(i + 2) & 0xC0) == 0x80 && (byte(i + 3) & 0xC0) == 0x80) {
      cp = ((c & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) | ((byte(i + 2) & 0x3Fu) << 6) |
           (byte(i + 3) & 0x3Fu);
      len = 4;
      // Refuses overlong four-byte forms and values past U+10FFFF; e.g. F4 90 80 80 decodes to
      // 0x110000.
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    i += len;
    // Above the BMP a surrogate pair is written: U+1F600 minus 0x10000 is 0xF600, giving D800+0x3D
    // = D83D and DC00+0x200 = DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // A lower bound only: every unit yields at least one byte.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as four
      // bytes.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate cannot be written as UTF-8
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

static char16_t AsciiLowerChar(char16_t c) {
  // Only A to Z move, by 32; every other unit, non-ASCII letters included, is returned as it is.
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

std::u16string AsciiLower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = AsciiLowerChar(c);
  return out;
}

bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLowerChar(a[i]) != AsciiLowerChar(b[i])) return false;
  return true;
}

bool StartsWithIgnoreAsciiCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

char16_t LowerChar(char16_t c) {
  auto shifted = [&](int delta) { return static_cast<char16_t>(c + delta); };
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? shifted(32) : c;
  // Latin-1 capitals from U+00C0 to U+00DE lie 0x20 below their small forms; U+00D7 is the
  // multiplication sign and is skipped.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return shifted(0x20);
  // Latin Extended-A: upper and lower case alternate; the parity flips at U+0139..U+0148 and
  // U+0179..U+017E.
  if (c >= 0x100 && c <= 0x17F) {
    // Capitals whose small form is not the next code point: U+0130 becomes plain i, U+0178 becomes
    // U+00FF.
    if (c == 0x130) return u'i';
    if (c == 0x178) return 0xFF;
    // These have no partner in the alternating pattern and stay unchanged.
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // e.g. U+0100 is even outside the flipped ranges and becomes U+0101; U+0139 is odd inside them
    // and becomes U+013A.
    return (oddUpper ? (c % 2 == 1) : (c % 2 == 0)) ? shifted(1) : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return shifted(0x20);  // Greek
  if (c == 0x386) return 0x3AC;
  // Accented Greek capitals map by fixed offsets, e.g. U+0388 + 0x25 = U+03AD.
  if (c >= 0x388 && c <= 0x38A) return shifted(0x25);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return shifted(0x3F);
  if (c >= 0x400 && c <= 0x40F) return shifted(0x50);  // Cyrillic
  if (c >= 0x410 && c <= 0x42F) return shifted(0x20);
  // In these Cyrillic blocks each capital has an even code point and its small form follows it.
  if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) &&
      c % 2 == 0)
    return shifted(1);
  if (c >= 0x531 && c <= 0x556) return shifted(0x30);    // Armenian
  if (c >= 0xFF21 && c <= 0xFF3A) return shifted(0x20);  // full-width Latin
  return c;
}

std::u16string LowerText(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = LowerChar(c);
  return out;
}

// Maps ASCII, Latin-1, Latin Extended-A, basic Greek and basic Cyrillic as LowerChar does, but
// U+0130, U+0178, accented Greek, the paired Cyrillic blocks, Armenian and full-width Latin all
// fold to themselves.
static char16_t FoldChar(char16_t c) {
  if (c < 0x80) return AsciiLowerChar(c);
  // Latin-1 supplement and Latin Extended-A upper-case letters.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
      c != 0x178 && c != 0x17F) {
    bool evenUpper = !(c >= 0x139 && c <= 0x148) && !(c >= 0x179 && c <= 0x17E);
    if (evenUpper ? (c % 2 == 0) : (c % 2 == 1)) return static_cast<char16_t>(c + 1);
    return c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 0x20);  // Greek
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  return c;
}

bool SameFileName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  return true;
}

std::u16string_view TrimControls(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] <= u' ') ++b;
  while (e > b && text[e - 1] <= u' ') --e;
  // The result is a view into the caller's text, which must outlive it; an all-blank text gives an
  // empty view.
  return text.substr(b, e - b);
}

std::optional<int32_t> ParseInt32(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (text[0] == u'+' || text[0] == u'-') {
    negative = text[0] == u'-';
    i = 1;
  }
  // A sign alone is not a number.
  if (i >= text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    // The cap is 2^31, not INT32_MAX, so "-2147483648" passes here; checking after each digit also
    // keeps long digit strings from overflowing the int64.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  // Only now, with the sign applied, is the range exact: "+2147483648" is refused here.
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Copies each byte as one code unit with no UTF-8 decoding, so only ASCII input keeps its
// characters.
std::u16string ToU16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace tv
