/*
 * Fills the shared tables from a text source by consecutive UI text numbers and finds entries
 * again by number. CurrentSharedTexts keeps one program-wide set, which starts as the designed
 * English; later Fill calls overwrite it in place.
 */
#include "i18n/shared_texts.h"

#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"

namespace tv {

// Entry i of each table takes its block's first number plus i, so each table relies on its texts
// having consecutive numbers.
void SharedTexts::Fill(const TextSource& texts) {
  for (size_t i = 0; i < buttonCaptions.size(); ++i)
    buttonCaptions[i] = texts.Text(kFirstButtonText + static_cast<int>(i));
  for (size_t i = 0; i < keyNames.size(); ++i)
    keyNames[i] = texts.Text(kFirstKeyNameText + static_cast<int>(i));
  for (size_t i = 0; i < mouseButtonNames.size(); ++i)
    mouseButtonNames[i] = texts.Text(kFirstMouseButtonText + static_cast<int>(i));
  poorHotkeyHint = texts.Text(txt::PoorHotkeyHint);
}

const std::u16string& SharedTexts::ByNumber(int number) const {
  // Static, so the reference returned for an unknown number stays valid after return.
  static const std::u16string kEmpty;
  auto in = [number](int first, size_t count) {
    return number >= first && number < first + static_cast<int>(count);
  };
  if (in(kFirstButtonText, buttonCaptions.size()))
    return buttonCaptions[static_cast<size_t>(number - kFirstButtonText)];
  if (in(kFirstKeyNameText, keyNames.size()))
    return keyNames[static_cast<size_t>(number - kFirstKeyNameText)];
  if (in(kFirstMouseButtonText, mouseButtonNames.size()))
    return mouseButtonNames[static_cast<size_t>(number - kFirstMouseButtonText)];
  if (number == txt::PoorHotkeyHint) return poorHotkeyHint;
  return kEmpty;
}

SharedTexts& CurrentSharedTexts() {
  static SharedTexts tables = [] {
    SharedTexts t;
    t.Fill(DefaultTextSource());
    return t;
  }();
  return tables;
}

}  // namespace tv
