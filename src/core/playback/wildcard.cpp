/*
 * Compares a window title or class with a focus-window pattern. Control characters are trimmed
 * from the pattern only, and both sides are lowered before any comparison.
 */
#include "playback/wildcard.h"

#include "util/text.h"

namespace tv {

bool MatchWildcard(std::u16string_view rawPattern, std::u16string_view rawText) {
  const std::u16string pattern = LowerText(TrimControls(rawPattern));
  const std::u16string text = LowerText(rawText);
  // A lone star needs some text, so an untitled window never matches it.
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
  // Unlike the leading form, the text may equal the prefix: "note*" matches "note".
  if (trailing)
    return std::u16string_view(text).starts_with(
        std::u16string_view(pattern).substr(0, pattern.size() - 1));
  return pattern == text;
}

}  // namespace tv
