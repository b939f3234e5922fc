/*
 * Builds the pixel dialog's hint from UI texts and recognizes the hint's settings link by a
 * case-insensitive comparison.
 */
#include "dialogs/link_markup.h"

#include "controls/html_text.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"

namespace tv {

std::u16string PixelHint(const TextSource& texts, const std::u16string& recHotkeyText) {
  if (recHotkeyText.empty()) return texts.Text(txt::PixelPickNoHotkeyHtml);
  // The key's name is text, not markup ("Ctrl-<" must not open a tag).
  return FormatUiText(texts.Text(txt::PixelPickWithHotkeyHtml), {HtmlEscape(recHotkeyText)});
}

bool IsHotkeyLink(std::u16string_view href) {
  if (href.size() != 6) return false;
  constexpr std::u16string_view kLink = u"#hkdef";
  for (size_t i = 0; i < href.size(); ++i) {
    // Only ASCII A–Z is lowered, by adding 32; every other character must match exactly. The
    // length check above keeps kLink[i] in range.
    const char16_t c = href[i] >= u'A' && href[i] <= u'Z' ? static_cast<char16_t>(href[i] + 32)
                                                          : href[i];
    if (c != kLink[i]) return false;
  }
  return true;
}

}  // namespace tv
