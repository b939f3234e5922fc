#include "macro/action_texts.h"

#include <string>
#include <vector>

#include "macro/action_kinds.h"
#include "util/text.h"

namespace tv {

namespace {

std::u16string Number(int64_t value) { return ToU16(std::to_string(value)); }

std::u16string PointText(int32_t x, int32_t y) { return Number(x) + u", " + Number(y); }

// Left, right and any other button: the first, second or third of three texts.
int ByButton(int32_t button, const int (&texts)[3]) {
  return button == kButtonLeft ? texts[0] : button == kButtonRight ? texts[1] : texts[2];
}

}  // namespace

std::u16string ActionDescription(const ActionTextFields& a, const TextSource& texts) {
  auto t = [&texts](int number) { return texts.Text(number); };
  const ActionWords& words = KindInfo(a.kind).words;
  switch (words.form) {
    case WordForm::Nothing: return {};
    case WordForm::Word: return t(words.first[0]);
    case WordForm::ButtonAndPress:
      return t(ByButton(a.param1, words.first)) + u" " +
             t(a.param2 > 0 ? words.second[0] : words.second[1]);
    case WordForm::WheelTurn: {
      // Any other axis reads as the vertical wheel.
      const int(&axis)[3] =
          static_cast<uint32_t>(a.param1) == kWheelHorizontal ? words.first : words.second;
      return t(axis[0]) + u" " + t(a.param2 > 0 ? axis[1] : axis[2]);
    }
    case WordForm::ClickByCount:
      // Only a count of exactly 2 reads as a double click; 3 and more read as a click.
      return t(ByButton(a.param1, a.count == 2 ? words.second : words.first));
  }
  return {};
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
  if (parts.size() < 2) return std::u16string(text);
  if (TrimControls(parts[1]).empty()) return std::u16string(parts[0]);
  return std::u16string(parts[0]) + u", " + std::u16string(parts[1]);
}

std::u16string ActionParam1String(const ActionTextFields& a) {
  if (!IsKnownKind(a.kind)) return {};
  switch (static_cast<TActionType>(a.kind)) {
    case atMouseMove: return PointText(a.param1, a.param2);
    case atMouseButton:
    case atClick: return PointText(a.param3, a.param4);
    case atWheel: return Number(a.param2);
    case atSleep: return Number(a.param1) + u" ms";
    case atFocusWindow: return FocusWindowValue(a.text);
    // Kinds without a value text (none of them has a row).
    case atNone:
    case atKey:
    case atKeyPress:
    case atChars:
    case atWaitPixel:
    case atText: return {};
  }
  return {};
}

std::u16string ActionParam2String(const ActionTextFields& a) {
  return PointText(a.param3, a.param4);
}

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
