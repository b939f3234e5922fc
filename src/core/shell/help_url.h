#pragma once
// The online manual: help by keyword opens the manual of the current language at that keyword.
#include <string>
#include <string_view>

namespace tv {

inline constexpr char16_t kManualSite[] = u"https://www.tavolix.com";

// kManualSite + "/docs/" + the language number as two hexadecimal digits ("09", "07") +
// "/manual.htm", then "#" and the keyword when one is given.
std::u16string ManualUrl(std::u16string_view languageIdHex, std::u16string_view keyword);

}  // namespace tv
