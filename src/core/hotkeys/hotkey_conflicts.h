#pragma once
// What the hotkey page warns about beyond a poor combination: a combination chosen for two of
// the three hotkeys (pressing it can start only one of them) and one the system would not
// register because another program holds it. And the note that names the hotkeys the program
// holds no registration for.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hotkeys/hotkey_code.h"
#include "i18n/text_numbers.h"
#include "platform/text_source.h"

namespace tv {

// The hotkeys in the order of the settings page: start/stop recording, start new recording,
// play; their labels there (UI texts).
inline constexpr int kHotkeyCount = 3;
inline constexpr std::array<int, kHotkeyCount> kHotkeyLabelTexts = {
    txt::RecordHotkeyLabel, txt::NewRecordingHotkeyLabel, txt::PlayHotkeyLabel};

enum class HotkeyConflictKind { None, Taken, Duplicate };

struct HotkeyConflict {
  HotkeyConflictKind kind = HotkeyConflictKind::None;
  int other = -1;  // Duplicate: the first other hotkey with the same combination
  bool operator==(const HotkeyConflict&) const = default;
};

// `taken[i]`: the system refused code i for this program. A taken code needs changing whatever
// else holds it, so that warning comes first; 0 never conflicts.
std::array<HotkeyConflict, kHotkeyCount> FindHotkeyConflicts(
    const std::array<uint16_t, kHotkeyCount>& codes, const std::array<bool, kHotkeyCount>& taken);

// The warning's hint: txt::TakenHotkeyHint for a taken combination, txt::DuplicateHotkeyHint
// naming the other hotkey for a duplicate; empty for none.
std::u16string HotkeyConflictHint(const TextSource& texts, const HotkeyConflict& conflict);

// A hotkey's name as its label on the settings page gives it, without the closing colon.
std::u16string HotkeyName(const TextSource& texts, int index);

// txt::HotkeysNotActive naming each hotkey (index and code) that is set but not registered, as
// "Play (Ctrl-Alt-P)", joined by ", "; empty when there is none.
struct InactiveHotkey {
  int index = 0;
  uint16_t code = 0;
};
std::u16string InactiveHotkeysNote(const TextSource& texts, const SharedTexts& keyNames,
                                   const KeyNameSource* system,
                                   const std::vector<InactiveHotkey>& inactive);

}  // namespace tv
