#pragma once
// The pixel dialog's hint: a UI text in the small HTML of rich labels (bold, links), naming the
// start/stop recording hotkey or asking for one, with the link that opens the settings there.
#include <string>
#include <string_view>

#include "platform/text_source.h"

namespace tv {

// txt::PixelPickWithHotkeyHtml with the start/stop recording hotkey's text (as text, not
// markup) when one is set, else txt::PixelPickNoHotkeyHtml.
std::u16string PixelHint(const TextSource& texts, const std::u16string& recHotkeyText);

// The hint's link that opens the settings at the hotkey ("#hkdef", any case).
bool IsHotkeyLink(std::u16string_view href);

}  // namespace tv
