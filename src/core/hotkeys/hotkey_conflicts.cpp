/*
 * Works out the per-hotkey conflicts for the settings page, and turns them, and the list of
 * unregistered hotkeys, into UI texts. FindHotkeyConflicts gives each set hotkey at most one
 * conflict and HotkeyConflictHint words it. Both the hint and InactiveHotkeysNote name hotkeys
 * through HotkeyName.
 */
#include "hotkeys/hotkey_conflicts.h"

#include "i18n/format.h"
#include "i18n/text_numbers.h"

namespace tv {

std::array<HotkeyConflict, kHotkeyCount> FindHotkeyConflicts(
    const std::array<uint16_t, kHotkeyCount>& codes, const std::array<bool, kHotkeyCount>& taken) {
  std::array<HotkeyConflict, kHotkeyCount> conflicts{};
  for (int i = 0; i < kHotkeyCount; ++i) {
    if (codes[i] == 0) continue;
    if (taken[i]) {
      conflicts[i].kind = HotkeyConflictKind::Taken;
      continue;
    }
    for (int j = 0; j < kHotkeyCount; ++j) {
      if (j != i && codes[j] == codes[i]) {
        // Only the first other index is kept. With all three codes equal and none taken, hotkey 0
        // points at 1, and hotkeys 1 and 2 both point at 0.
        conflicts[i] = {HotkeyConflictKind::Duplicate, j};
        break;
      }
    }
  }
  return conflicts;
}

std::u16string HotkeyName(const TextSource& texts, int index) {
  if (index < 0 || index >= kHotkeyCount) return {};
  std::u16string name = texts.Text(kHotkeyLabelTexts[static_cast<size_t>(index)]);
  while (!name.empty() && (name.back() == u':' || name.back() == u' ')) name.pop_back();
  return name;
}

std::u16string HotkeyConflictHint(const TextSource& texts, const HotkeyConflict& conflict) {
  switch (conflict.kind) {
    case HotkeyConflictKind::Taken: return texts.Text(txt::TakenHotkeyHint);
    case HotkeyConflictKind::Duplicate:
      return FormatUiText(texts.Text(txt::DuplicateHotkeyHint),
                          {HotkeyName(texts, conflict.other)});
    case HotkeyConflictKind::None: break;
  }
  return {};
}

std::u16string InactiveHotkeysNote(const TextSource& texts, const SharedTexts& keyNames,
                                   const KeyNameSource* system,
                                   const std::vector<InactiveHotkey>& inactive) {
  std::u16string list;
  for (const InactiveHotkey& h : inactive) {
    // Entries with code 0 are skipped, so a list holding only such entries gives an empty note.
    if (h.code == 0) continue;
    if (!list.empty()) list += u", ";
    list += HotkeyName(texts, h.index) + u" (" + HotkeyToText(h.code, keyNames, system) + u")";
  }
  if (list.empty()) return {};
  return FormatUiText(texts.Text(txt::HotkeysNotActive), {list});
}

}  // namespace tv
