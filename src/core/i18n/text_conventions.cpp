/*
 * Turns raw UI texts into shown ones and splits them at their markers. ProcessText expands line
 * breaks and name placeholders, and CaptionPart and FindHintReference split at the hint marker.
 * ParseLanguageList reads the language list entry by entry.
 */
#include "i18n/text_conventions.h"

#include "util/text.h"

namespace tv {

namespace {

void ReplaceAll(std::u16string& text, std::u16string_view token, std::u16string_view by) {
  if (token.empty()) return;
  size_t pos = 0;
  // The search resumes after the inserted text, so a replacement that contains the token is not
  // expanded again and cannot loop.
  while ((pos = text.find(token, pos)) != std::u16string::npos) {
    text.replace(pos, token.size(), by);
    pos += by.size();
  }
}

// Text between two positions of the remaining list; empty when they are in the wrong order.
std::u16string_view Between(std::u16string_view text, size_t afterPos, size_t endPos) {
  if (endPos <= afterPos + 1) return {};
  return text.substr(afterPos + 1, endPos - afterPos - 1);
}

}  // namespace

std::u16string ProcessText(std::u16string_view text, std::u16string_view appName,
                           std::u16string_view appVersion) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // "##13" is tested first so the escape wins: "a##13b" gives "a#13b", and i skips all four
    // characters, so that "#13" is not read again as a break.
    if (text.substr(i, 4) == u"##13") {
      out += u"#13";
      i += 4;
    } else if (text.substr(i, 3) == u"#13") {
      out += u'\r';
      i += 3;
    } else {
      out += text[i++];
    }
  }
  ReplaceAll(out, u"%appname%", appName);
  ReplaceAll(out, u"%appver%", appVersion);
  return out;
}

std::u16string_view CaptionPart(std::u16string_view text) {
  size_t pos = text.find(kHintMarker);
  return pos == std::u16string_view::npos ? text : text.substr(0, pos);
}

HintReference FindHintReference(std::u16string_view text) {
  HintReference ref;
  size_t pos = text.find(kHintMarker);
  if (pos == std::u16string_view::npos) return ref;
  ref.hasMarker = true;
  // A rest that does not parse as a whole number leaves number empty while hasMarker is still
  // true.
  ref.number = ParseInt32(TrimControls(text.substr(pos + kHintMarker.size())));
  return ref;
}

std::u16string RemoveAccelerators(std::u16string_view text) {
  std::u16string out(text);
  // Going backwards, an "&&" pair is met at its second "&", which is erased while the first is
  // stepped over: "a&&b&c" becomes "a&bc".
  for (size_t i = out.size(); i-- > 0;) {
    if (out[i] != u'&') continue;
    if (i > 0 && out[i - 1] == u'&') {
      out.erase(i, 1);
      --i;  // the kept "&" is literal: step over it
    } else {
      out.erase(i, 1);
    }
  }
  return out;
}

std::vector<LanguageEntry> ParseLanguageList(std::u16string_view list) {
  std::vector<LanguageEntry> entries;
  std::u16string_view rest = list;
  for (;;) {
    size_t bar = rest.find(u'|');
    size_t semicolon = rest.find(u';');
    size_t colon = rest.find(u':');
    // The separators are searched in the whole remaining list, not within one entry, so parsing
    // stops once any one is missing anywhere.
    if (bar == rest.npos || semicolon == rest.npos || colon == rest.npos) break;
    LanguageEntry entry;
    entry.name = std::u16string(rest.substr(0, bar));
    // For "Name|0:9;", bar is 4, colon 6 and semicolon 8: offset "0", number "9". A missing or
    // non-numeric number reads as 9.
    entry.number = ParseInt32(Between(rest, colon, semicolon)).value_or(9);
    auto offset = ParseInt32(Between(rest, bar, colon));
    entry.offsetValid = offset.has_value();
    entry.offset = offset.value_or(0);
    entries.push_back(std::move(entry));
    rest.remove_prefix(semicolon + 1);
  }
  return entries;
}

}  // namespace tv
