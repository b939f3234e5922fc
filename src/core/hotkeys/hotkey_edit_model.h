#pragma once
// What TVisualHotkeyEdit decides: the key list of its combo box, the hotkey code that keys
// pressed in it, the list and the four modifier buttons make, whether that code is allowed, and
// what the control shows (the buttons' states, the selected entry, the reset and warning
// pictures). The Win32 control passes the user's actions here and shows the state.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hotkeys/hotkey_code.h"

namespace tv {

struct TKeyItem {
  std::u16string Name;
  uint8_t Key = 0;
  bool operator==(const TKeyItem&) const = default;
};

// The 119 keys of the list unless IncludeKeys names others.
const std::vector<uint8_t>& DefaultHotkeyKeyList();

class HotkeyEditModel {
 public:
  enum Modifier { kShift = 0, kCtrl = 1, kAlt = 2, kWin = 3 };

  HotkeyEditModel(const SharedTexts& names, const KeyNameSource* system);

  // --- properties (changing one that shapes the list rebuilds it) ----------------------------
  const std::u16string& ExcludeKeys() const { return excludeKeys_; }
  void SetExcludeKeys(const std::u16string& keys);
  const std::u16string& IncludeKeys() const { return includeKeys_; }
  void SetIncludeKeys(const std::u16string& keys);
  bool RestrictHotkeys() const { return rules_.RestrictHotkeys; }
  void SetRestrictHotkeys(bool value);
  bool AllowsingleFunctionKeys() const { return rules_.AllowsingleFunctionKeys; }
  void SetAllowsingleFunctionKeys(bool value);
  TKeyViewMode KeyViewMode() const { return rules_.KeyViewMode; }
  void SetKeyViewMode(TKeyViewMode mode);
  bool ShowMouse() const { return showMouse_; }
  void SetShowMouse(bool value);
  bool ShowNoneKey() const { return showNoneKey_; }
  void SetShowNoneKey(bool value);
  bool ShowResetButton() const { return showResetButton_; }
  void SetShowResetButton(bool value);
  bool WantTab = false;

  uint16_t Hotkey() const { return fHotkey; }
  // From outside: stores a different code, shows it in any case, fires OnChange.
  void SetHotkey(uint16_t code);
  bool IsBadHotkey() const { return fIsBadHotkey; }
  // False only for a code with a key and a modifier or Win.
  bool IsSignleKey() const;
  // The left or right mouse button without modifiers.
  bool IsSignleMouseKey() const;

  std::function<void()> OnChange;

  // --- what the control shows -----------------------------------------------------------------
  const std::vector<TKeyItem>& KeyList() const { return KeyList_; }
  // Grows whenever the rebuilt list differs, so that the control knows to refill its combo box.
  uint64_t ListRevision() const { return listRevision_; }
  int ItemIndex() const { return itemIndex_; }  // -1: none selected
  const std::u16string& ComboText() const { return comboText_; }
  bool ModifierDown(Modifier m) const { return buttons_[m]; }
  std::u16string ModifierCaption(Modifier m) const;
  bool ButtonsVisible() const { return rules_.KeyViewMode == kvmFull; }
  bool ResetVisible() const { return resetVisible_; }
  bool WarnVisible() const { return warnVisible_; }
  // The warning picture's hint: the one from outside, else why the combination is poor.
  std::u16string WarnHint() const;
  // A warning that the control cannot know of (the combination is taken, or chosen twice on the
  // page), shown with this hint while a code is set; empty takes it back. Fires no OnChange:
  // its owner sets it in answer to one.
  void SetConflictHint(const std::u16string& hint);
  const std::u16string& ConflictHint() const { return conflictHint_; }
  // With the "None" entry the combo box is editable (typing is still suppressed).
  bool Editable() const { return showNoneKey_; }

  // --- the user -------------------------------------------------------------------------------
  // A key pressed in the combo box with the modifiers held then; the control swallows it.
  void KeyDown(uint8_t virtualKey, bool shift, bool ctrl, bool alt, bool win);
  void KeyUp();
  // The drop-down closed (or the selection changed while closed) on entry `index`; -1 with a
  // typed text looks the entry up by name.
  void SelectEntry(int index, const std::u16string& typedText = {});
  void SetModifierDown(Modifier m, bool down);
  // Backspace, Delete, the reset picture.
  void Clear();
  // The focus left the control.
  void Leave();
  // The key names changed: captions, list and the shown code follow.
  void Translate();
  void BuildKeyList();

 private:
  std::u16string Text(uint16_t code) const { return HotkeyToText(code, names_, system_); }
  std::vector<uint8_t> ListedKeys() const;
  bool Keeps(uint8_t key) const;
  void Show(uint16_t code);
  void Select(const std::u16string& name);
  void Store(uint16_t code);
  void RefreshPictures();
  bool WarnWanted() const { return fHotkey != 0 && (fIsBadHotkey || !conflictHint_.empty()); }
  uint16_t CodeFromControls(const TKeyItem* entry) const;
  uint16_t EntryModifiers(const TKeyItem* entry) const;

  const SharedTexts& names_;
  const KeyNameSource* system_;
  HotkeyRules rules_;
  std::u16string excludeKeys_;
  std::u16string includeKeys_;
  bool showMouse_ = true;
  bool showNoneKey_ = true;
  bool showResetButton_ = true;

  uint16_t fHotkey = 0;
  bool fIsBadHotkey = false;
  std::vector<TKeyItem> KeyList_;
  uint64_t listRevision_ = 0;
  int itemIndex_ = -1;
  std::u16string comboText_;
  std::array<bool, 4> buttons_{};
  bool resetVisible_ = false;
  bool warnVisible_ = false;
  std::u16string conflictHint_;
};

}  // namespace tv
