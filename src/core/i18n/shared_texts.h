#pragma once
// Text tables that several windows share, refilled whenever the language changes: the button
// captions of the check-box message box, the key names of hotkey texts, the mouse button
// names and the hint of every hotkey edit's warning about a poor combination. Before the first
// translation they hold the designed English.
#include <array>
#include <string>

#include "platform/text_source.h"

namespace tv {

inline constexpr int kFirstButtonText = 1;         // button kinds 1..6
inline constexpr int kFirstKeyNameText = 650;      // 650..670
inline constexpr int kFirstMouseButtonText = 680;  // 680 left, 681 middle, 682 right
inline constexpr int kPoorHotkeyHintText = 973;    // the hotkey edit's warning

struct SharedTexts {
  std::array<std::u16string, 6> buttonCaptions;
  std::array<std::u16string, 21> keyNames;
  std::array<std::u16string, 3> mouseButtonNames;
  std::u16string poorHotkeyHint;

  void Fill(const TextSource& texts);
  // The table entry for a UI text number of the key or mouse button names (650..670,
  // 680..682), the button captions (1..6) or the hotkey edit's warning (973); empty for other
  // numbers.
  const std::u16string& ByNumber(int number) const;
};

// The program's tables.
SharedTexts& CurrentSharedTexts();

}  // namespace tv
