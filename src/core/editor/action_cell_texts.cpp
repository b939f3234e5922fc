/*
 * Turns a macro action into the strings of its tree columns. Description picks UI text numbers by
 * the action type, the button and the sign of a parameter. The two Param functions format the
 * action's numbers and window text. Kinds not handled give empty strings.
 */
#include "editor/action_cell_texts.h"

#include <string>
#include <vector>

#include "util/text.h"

namespace tv {

namespace {

std::u16string Number(int64_t value) { return ToU16(std::to_string(value)); }
std::u16string Point(int32_t x, int32_t y) { return Number(x) + u", " + Number(y); }
// Left and right buttons get their own text numbers; any other button value gets `other`.
int ByButton(int32_t button, int left, int right, int other) {
  return button == kButtonLeft ? left : button == kButtonRight ? right : other;
}

// Splits at '|' and keeps the first two parts, e.g. "a|b|c" gives "a, b". Text without a bar comes
// back whole. A trailing bar adds no empty part, so "a|" also comes back whole. An empty second
// part after TrimControls leaves only the first.
std::u16string FocusWindowValue(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find(u'|', start);
    if (bar == std::u16string_view::npos) {
      if (start < text.size() || parts.empty()) parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  if (parts.size() < 2) return std::u16string(text);
  if (TrimControls(parts[1]).empty()) return std::u16string(parts[0]);
  return std::u16string(parts[0]) + u", " + std::u16string(parts[1]);
}

}  // namespace

std::u16string Description(const TMacroAction& a, const TextSource& texts) {
  auto t = [&texts](int number) { return texts.Text(number); };
  switch (a.ActionType()) {
    case atMouseMove: return t(600);
    case atMouseButton:
      return t(ByButton(a.fParam1, 601, 602, 603)) + u" " + t(a.fParam2 > 0 ? 604 : 605);
    case atWheel:
      if (a.fParam1 == 0x1000) return t(609) + u" " + t(a.fParam2 > 0 ? 610 : 611);
      return t(612) + u" " + t(a.fParam2 > 0 ? 622 : 623);
    case atClick:
      // A count of exactly 2 picks the second set of per-button texts; any other count picks the
      // first.
      return a.fCount == 2 ? t(ByButton(a.fParam1, 619, 620, 621))
                           : t(ByButton(a.fParam1, 606, 607, 608));
    case atSleep: return t(616);
    case atFocusWindow: return t(617);
    default: return {};
  }
}

std::u16string Param1String(const TMacroAction& a) {
  switch (a.ActionType()) {
    case atMouseMove: return Point(a.fParam1, a.fParam2);
    case atMouseButton:
    case atClick: return Point(a.fParam3, a.fParam4);
    case atWheel: return Number(a.fParam2);
    case atSleep: return Number(a.fParam1) + u" ms";
    case atFocusWindow: return FocusWindowValue(a.fText);
    default: return {};
  }
}

std::u16string Param2String(const TMacroAction& a) { return Point(a.fParam3, a.fParam4); }

}  // namespace tv
