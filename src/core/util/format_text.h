#pragma once
// Fills the placeholders of a UI text: "%s" and "%d" take the next argument in turn, "%%" is
// a percent sign. Anything else after "%" stays as it stands, and a placeholder without an
// argument becomes empty, so a translated text with a wrong placeholder never breaks.
#include <initializer_list>
#include <string>
#include <string_view>

namespace tv {

std::u16string FormatText(std::u16string_view pattern,
                          std::initializer_list<std::u16string_view> args);

}  // namespace tv
