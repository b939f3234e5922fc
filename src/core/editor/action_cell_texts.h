#pragma once
// The texts an action shows in the macro tree's Action and Value columns.
#include <string>

#include "macro/macro_action.h"
#include "platform/text_source.h"

namespace tv {

// What the action is (UI texts of the current language).
std::u16string Description(const TMacroAction& action, const TextSource& texts);
// Its values: the start point of a move, the position of a button or click, a wheel distance,
// a sleep in ms, a window's program and title.
std::u16string Param1String(const TMacroAction& action);
// The end point of a mouse move.
std::u16string Param2String(const TMacroAction& action);

}  // namespace tv
