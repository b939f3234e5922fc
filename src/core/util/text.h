#pragma once
// Text helpers for the portable core. Model texts are UTF-16; files, tools and logs use UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// ASCII-only lower-casing: command switches and file extensions are ASCII, and anything beyond
// ASCII must stay exactly as typed.
std::u16string AsciiLower(std::u16string_view text);
bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);
bool StartsWithIgnoreAsciiCase(std::u16string_view text, std::u16string_view prefix);

// Lower-case as Windows does it for the common scripts (Latin, Greek, Cyrillic, Armenian,
// full-width Latin), one code unit at a time.
char16_t LowerChar(char16_t c);
std::u16string LowerText(std::u16string_view text);

// Case-insensitive comparison as Windows compares file names (simple case folding of the
// Basic Multilingual Plane letters that have a one-to-one upper case).
bool SameFileName(std::u16string_view a, std::u16string_view b);
inline bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Space, tab, carriage return or line feed: the white space of XML and HTML.
inline bool IsWhiteSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Removes leading and trailing blanks and control characters (code units up to U+0020).
std::u16string_view TrimControls(std::u16string_view text);

// A decimal integer with an optional sign, nothing else; nullopt when the text is not one or
// does not fit 32 bits.
std::optional<int32_t> ParseInt32(std::u16string_view text);

std::u16string ToU16(std::string_view ascii);

// The value of a hexadecimal digit of either case, or -1 for any other character.
constexpr int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
// The digit of the low four bits of `value`: 0-9, then A-F (a-f when `lower`).
constexpr char16_t HexDigit(unsigned value, bool lower = false) {
  value &= 15;
  return static_cast<char16_t>(value < 10 ? u'0' + value : (lower ? u'a' : u'A') + value - 10);
}

}  // namespace tv
