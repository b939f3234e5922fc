/*
 * Turns a macro action's fields into the words shown for it: a description made of numbered UI
 * texts, and parameter strings built from its numbers and text. The TMacroAction overloads at the
 * end copy the action into an ActionTextFields value and pass it to the field-based functions, so
 * both ways of calling give the same result.
 */
#include "i18n/action_texts.h"

#include <string>
#include <vector>

#include "util/text.h"

namespace tv {

namespace {

enum Kind : int {
  kNone = -1,
  kMouseMove = 0,
  kMouseButton = 1,
  kWheel = 2,
  kClick = 3,
  kKey = 4,
  kKeyPress = 5,
  kChars = 6,
  kSleep = 7,
  kFocusWindow = 8,
  kWaitPixel = 9,
  kText = 10,
};

constexpr int32_t kHorizontalWheel = 0x1000;

std::u16string Number(int64_t value) { return ToU16(std::to_string(value)); }

std::u16string PointText(int32_t x, int32_t y) { return Number(x) + u", " + Number(y); }

// Left, right and any other button: the first, second or third of three texts.
int ByButton(int32_t button, int left, int right, int other) {
  // Button 1 selects `left`, 2 selects `right`, and every other value, including 0 and negatives,
  // selects `other`: ByButton(2, 601, 602, 603) gives 602.
  return button == 1 ? left : button == 2 ? right : other;
}

}  // namespace

std::u16string ActionDescription(const ActionTextFields& a, const TextSource& texts) {
  auto t = [&texts](int number) { return texts.Text(number); };
  switch (a.kind) {
    case kMouseMove: return t(600);
    case kMouseButton:
      return t(ByButton(a.param1, 601, 602, 603)) + u" " + t(a.param2 > 0 ? 604 : 605);
    case kWheel:
      // Only a param1 exactly equal to kHorizontalWheel takes the first pair of texts, and any
      // other param1 takes the second pair. Within each pair, a param2 above 0 picks the first
      // text, and zero or below picks the second.
      if (a.param1 == kHorizontalWheel) return t(609) + u" " + t(a.param2 > 0 ? 610 : 611);
      return t(612) + u" " + t(a.param2 > 0 ? 622 : 623);
    case kClick:
      // Only a count of exactly 2 reads as a double click; 3 and more read as a click.
      return a.count == 2 ? t(ByButton(a.param1, 619, 620, 621))
                          : t(ByButton(a.param1, 606, 607, 608));
    case kSleep: return t(616);
    case kFocusWindow: return t(617);
    // Kinds that never have a row still get a word, for tools that list every action.
    case kKey: return t(613);
    case kKeyPress: return t(614);
    case kChars:
    case kText: return t(615);
    case kWaitPixel: return t(618);
    default: return {};
  }
}

std::u16string FocusWindowValue(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find(u'|', start);
    if (bar == std::u16string_view::npos) {
      // A text that ends with the separator has no empty last part.
      if (start < text.size() || parts.empty()) parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  // Traced: "a|b" gives "a, b"; "a| " gives "a" because the second part trims to empty; "a|b|c"
  // gives "a, b" and drops the later parts; "a|" and "a" have one part and come back as written.
  if (parts.size() < 2) return std::u16string(text);
  if (TrimControls(parts[1]).empty()) return std::u16string(parts[0]);
  return std::u16string(parts[0]) + u", " + std::u16string(parts[1]);
}

std::u16string ActionParam1String(const ActionTextFields& a) {
  switch (a.kind) {
    case kMouseMove: return PointText(a.param1, a.param2);
    case kMouseButton:
    // Buttons and clicks keep their position in param3 and param4, while moves keep it in param1
    // and param2.
    case kClick: return PointText(a.param3, a.param4);
    case kWheel: return Number(a.param2);
    case kSleep: return Number(a.param1) + u" ms";
    case kFocusWindow: return FocusWindowValue(a.text);
    default: return {};
  }
}

// Ignores the kind: every action gives its param3 and param4 as a point.
std::u16string ActionParam2String(const ActionTextFields& a) { return PointText(a.param3, a.param4); }

namespace {
ActionTextFields FieldsOf(const TMacroAction& a) {
  return {a.ActionType(), a.fParam1, a.fParam2, a.fParam3, a.fParam4, a.fCount, a.fText};
}
}  // namespace

std::u16string Description(const TMacroAction& action, const TextSource& texts) {
  return ActionDescription(FieldsOf(action), texts);
}

std::u16string Param1String(const TMacroAction& action) {
  return ActionParam1String(FieldsOf(action));
}

std::u16string Param2String(const TMacroAction& action) {
  return ActionParam2String(FieldsOf(action));
}

}  // namespace tv
