#pragma once
// The two texts the macro tree shows for an action: what it is (Description, the Action
// column) and its values (Param1String and, for a mouse move's end point, Param2String).
// Words are UI texts of the current language, numbers are formatted here; nothing is stored.
#include <cstdint>
#include <string>
#include <string_view>

#include "i18n/ui_texts.h"
#include "macro/macro_action.h"
#include "platform/text_source.h"

namespace tv {

// The action fields the texts depend on.
struct ActionTextFields {
  int kind = atNone;  // a TActionType, or any other value a file carried
  int32_t param1 = 0;
  int32_t param2 = 0;
  int32_t param3 = 0;
  int32_t param4 = 0;
  int32_t count = 1;
  std::u16string_view text;
};

std::u16string ActionDescription(const ActionTextFields& a, const TextSource& texts = UiTexts());
std::u16string ActionParam1String(const ActionTextFields& a);
std::u16string ActionParam2String(const ActionTextFields& a);

// The texts of an action, as the tree and every other place that shows an action word it:
// Description (Action column), Param1String (Value column, or its first part) and
// Param2String (the end point of a mouse move). Worked out on each call.
std::u16string Description(const TMacroAction& action, const TextSource& texts = UiTexts());
std::u16string Param1String(const TMacroAction& action);
std::u16string Param2String(const TMacroAction& action);

// The value text of a focus-window action: the executable part, and the title part after ", "
// when it is not blank; texts with fewer than two parts unchanged.
std::u16string FocusWindowValue(std::u16string_view text);

}  // namespace tv
