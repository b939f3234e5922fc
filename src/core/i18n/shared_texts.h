#pragma once
// Text tables that several windows share, refilled whenever the language changes: the button
// captions of the check-box message box, the key names of hotkey texts, the mouse button
// names and the hint of every hotkey edit's warning about a poor combination. Before the first
// translation they hold the designed English.
#include <array>
#include <string>

#include "i18n/text_numbers.h"
#include "platform/text_source.h"

namespace tv {

inline constexpr int kFirstButtonText = txt::ButtonYes;  // button kinds 1..6
inline constexpr int kFirstKeyNameText = txt::KeyBackspace;
inline constexpr int kFirstMouseButtonText = txt::MouseButtonNameLeft;  // left, middle, right

struct SharedTexts {
  std::array<std::u16string, txt::ButtonHelp - kFirstButtonText + 1> buttonCaptions;
  std::array<std::u16string, txt::KeyNone - kFirstKeyNameText + 1> keyNames;
  std::array<std::u16string, txt::MouseButtonNameRight - kFirstMouseButtonText + 1>
      mouseButtonNames;
  std::u16string poorHotkeyHint;

  void Fill(const TextSource& texts);
  // The table entry for a UI text number of the key or mouse button names, the button
  // captions or the hotkey edit's warning; empty for other numbers.
  const std::u16string& ByNumber(int number) const;
};

// The program's tables.
SharedTexts& CurrentSharedTexts();

}  // namespace tv
