#pragma once
// Window title and class patterns of focus-window actions: "*" alone, "*part*", "*end",
// "start*" or an exact text, compared without regard to case.
#include <string>
#include <string_view>

namespace tv {

bool MatchWildcard(std::u16string_view pattern, std::u16string_view text);

}  // namespace tv
