#pragma once
// The UI text numbers by name: txt::SaveChangesQuestion is the number of “The macro has been
// changed. Do you want to save it?”. Each name comes from its text's own line of the English
// table, so a name and its number cannot drift apart, and a mistyped name does not compile.

namespace tv::txt {

#define TV_TEXT(number, name, text) inline constexpr int name = number;
// By its path from here, so that every user of the core's headers finds it, linked or not.
#include "../../tvlang/texts_en.inc"
#undef TV_TEXT

}  // namespace tv::txt
