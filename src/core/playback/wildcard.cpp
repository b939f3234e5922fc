#include "playback/wildcard.h"

#include "util/text.h"

namespace tv {

char16_t LowerChar(char16_t c) {
  auto shifted = [&](int delta) { return static_cast<char16_t>(c + delta); };
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? shifted(32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return shifted(0x20);
  // Latin Extended-A: upper and lower case alternate; the parity flips at U+0139..U+0148 and
  // U+0179..U+017E.
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return u'i';
    if (c == 0x178) return 0xFF;
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return (oddUpper ? (c % 2 == 1) : (c % 2 == 0)) ? shifted(1) : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return shifted(0x20);  // Greek
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return shifted(0x25);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return shifted(0x3F);
  if (c >= 0x400 && c <= 0x40F) return shifted(0x50);  // Cyrillic
  if (c >= 0x410 && c <= 0x42F) return shifted(0x20);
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

bool MatchWildcard(std::u16string_view rawPattern, std::u16string_view rawText) {
  const std::u16string pattern = LowerText(TrimControls(rawPattern));
  const std::u16string text = LowerText(rawText);
  if (pattern == u"*") return !text.empty();
  const bool leading = !pattern.empty() && pattern.front() == u'*';
  const bool trailing = !pattern.empty() && pattern.back() == u'*';
  if (leading && trailing)
    return text.find(std::u16string_view(pattern).substr(1, pattern.size() - 2)) !=
           std::u16string::npos;
  if (leading) {
    // The text ends with the rest of the pattern and has something before it.
    const std::u16string_view rest = std::u16string_view(pattern).substr(1);
    return text.size() > rest.size() && std::u16string_view(text).ends_with(rest);
  }
  if (trailing)
    return std::u16string_view(text).starts_with(
        std::u16string_view(pattern).substr(0, pattern.size() - 1));
  return pattern == text;
}

}  // namespace tv
