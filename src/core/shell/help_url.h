#pragma once
// The program's addresses on the web, kept in one place: the online manual (help by keyword),
// the feedback forum, the product's pages on social networks and the sibling product's site.
#include <string>
#include <string_view>

namespace tv {

inline constexpr char16_t kManualSite[] = u"https://www.tavolix.com";

// kManualSite + "/docs/" + the language number as two hexadecimal digits ("09", "07") +
// "/manual.htm", then "#" and the keyword when one is given.
std::u16string ManualUrl(std::u16string_view languageIdHex, std::u16string_view keyword);

// The feedback forum on the program's site.
std::u16string FeedbackUrl();
std::u16string FacebookUrl();
std::u16string TwitterUrl();
// The sibling product's site; its German page for language number 7.
std::u16string SiblingProductUrl(int languageId);

// Whether a text is an http or https address (any case) with a host: only such texts, which
// may come from the language library, are handed to the shell to open.
bool IsWebAddress(std::u16string_view text);

}  // namespace tv
