#pragma once
// The pixel dialog's hint: a UI text in simple HTML (bold, line breaks, links) shown in a link
// label, which understands only links. Everything else is reduced to its text.
#include <string>
#include <string_view>

#include "platform/text_source.h"

namespace tv {

// Simple HTML to link-label markup: <a href='x'> and <a href="x"> become <a href="x">, </a>
// stays, <br> becomes a line break, other tags are dropped, and the entities &amp; &lt; &gt;
// &quot; &#39; &nbsp; are decoded outside links' tags.
std::u16string HtmlToLinkMarkup(std::u16string_view html);

// The pixel dialog's hint as link-label markup: UI text 793 with the start/stop recording
// hotkey's text when one is set, else UI text 794.
std::u16string PixelHint(const TextSource& texts, const std::u16string& recHotkeyText);

// The hint's link that opens the settings at the hotkey ("#hkdef", any case).
bool IsHotkeyLink(std::u16string_view href);

}  // namespace tv
