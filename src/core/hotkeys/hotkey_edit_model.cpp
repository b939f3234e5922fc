/*
 * Holds the state behind a hotkey edit control: the stored code fHotkey with its badness flag, the
 * key combo box (KeyList_, itemIndex_, comboText_), the four modifier buttons and the visibility
 * of the reset and warning pictures. Setters of rules or filters rebuild the key list; the rule
 * setters also judge fHotkey again. Key presses, combo and button choices and SetHotkey change the
 * code through Store, update what is shown and call OnChange; Clear resets the code directly. The
 * view mode decides the mapping: full mode splits a code into buttons plus a key, and the other
 * modes show the whole code as one list entry.
 */
#include "hotkeys/hotkey_edit_model.h"

#include <algorithm>

#include "i18n/text_numbers.h"
#include "input/input_codes.h"
#include "util/text.h"

namespace tv {

namespace {

// Splits a comma list and keeps each entry that parses to a value from 0 to 255. Bad entries are
// dropped silently, while order and duplicates are kept: "65,x,300,9" gives 65 and 9. Empty text
// gives an empty list.
std::vector<uint8_t> ParseKeyCodes(std::u16string_view text) {
  std::vector<uint8_t> keys;
  while (!text.empty()) {
    size_t comma = text.find(u',');
    auto value = ParseInt32(TrimControls(text.substr(0, comma)));
    if (value && *value >= 0 && *value <= 255) keys.push_back(static_cast<uint8_t>(*value));
    if (comma == std::u16string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return keys;
}

// Adds 160 to 165, which EntryModifiers maps to Shift, Ctrl and Alt, to the keys IsModifierKey
// knows.
bool IsAnyModifierKey(uint8_t k) { return IsModifierKey(k) || (k >= 160 && k <= 165); }

}  // namespace

const std::vector<uint8_t>& DefaultHotkeyKeyList() {
  // Built once on first use and shared by every model; its order becomes the order of the combo
  // box.
  static const std::vector<uint8_t> keys = [] {
    std::vector<uint8_t> k;
    auto range = [&k](int from, int to) {
      for (int v = from; v <= to; ++v) k.push_back(static_cast<uint8_t>(v));
    };
    range(186, 192);
    range(219, 222);
    range(65, 90);
    range(48, 57);
    k.push_back(20);
    range(96, 135);
    for (int v : {8,   9,  13, 27, 32, 33, 34,  35,  36,  37,  39,  38,  40, 45, 46, 93,
                  172, 17, 18, 16, 91, 92, 162, 163, 164, 165, 160, 161, 1,  4,  2})
      k.push_back(static_cast<uint8_t>(v));
    return k;
  }();
  return keys;
}

HotkeyEditModel::HotkeyEditModel(const SharedTexts& names, const KeyNameSource* system)
    : names_(names), system_(system) {
  // Starting on the None name lets BuildKeyList select the None entry when it is shown, and
  // otherwise fall back to the first entry.
  comboText_ = names_.ByNumber(txt::KeyNone);
  BuildKeyList();
}

void HotkeyEditModel::SetExcludeKeys(const std::u16string& keys) {
  excludeKeys_ = keys;
  BuildKeyList();
}
void HotkeyEditModel::SetIncludeKeys(const std::u16string& keys) {
  includeKeys_ = keys;
  BuildKeyList();
}
void HotkeyEditModel::SetRestrictHotkeys(bool value) {
  rules_.RestrictHotkeys = value;
  // A rule change can make the stored code bad or good without the code itself changing.
  fIsBadHotkey = !IsHotkeyAllowed(fHotkey, rules_);
  BuildKeyList();
}
void HotkeyEditModel::SetAllowsingleFunctionKeys(bool value) {
  rules_.AllowsingleFunctionKeys = value;
  fIsBadHotkey = !IsHotkeyAllowed(fHotkey, rules_);
  BuildKeyList();
}
void HotkeyEditModel::SetKeyViewMode(TKeyViewMode mode) {
  rules_.KeyViewMode = mode;
  fIsBadHotkey = !IsHotkeyAllowed(fHotkey, rules_);
  BuildKeyList();
}
void HotkeyEditModel::SetShowMouse(bool value) {
  showMouse_ = value;
  BuildKeyList();
}
void HotkeyEditModel::SetShowNoneKey(bool value) {
  showNoneKey_ = value;
  BuildKeyList();
}
void HotkeyEditModel::SetShowResetButton(bool value) {
  showResetButton_ = value;
  RefreshPictures();
}

bool HotkeyEditModel::IsSignleKey() const {
  const HotkeyParts p = HotkeyToParts(fHotkey);
  // True unless a key is combined with a modifier or Win, so a bare key, modifiers alone and 0 all
  // count as single.
  return !(p.key != 0 && (p.HasModifier() || p.win));
}

bool HotkeyEditModel::IsSignleMouseKey() const {
  const HotkeyParts p = HotkeyToParts(fHotkey);
  return (p.key == 1 || p.key == 2) && !p.HasModifier() && !p.win;
}

std::u16string HotkeyEditModel::ModifierCaption(Modifier m) const {
  // The text number is txt::KeyShift plus the modifier's value, so the key-name texts must follow
  // the Modifier order.
  return names_.ByNumber(txt::KeyShift + static_cast<int>(m));
}

std::vector<uint8_t> HotkeyEditModel::ListedKeys() const {
  // A non-empty include list replaces the default list completely, in its own order.
  return includeKeys_.empty() ? DefaultHotkeyKeyList() : ParseKeyCodes(includeKeys_);
}

bool HotkeyEditModel::Keeps(uint8_t key) const {
  // Full mode drops every modifier key, because the buttons carry those; one-key mode drops only
  // 16 to 18; modifier mode keeps only 16 to 18. In the first two modes, mouse buttons stay only
  // with showMouse_.
  switch (rules_.KeyViewMode) {
    case kvmFull:
      if (IsAnyModifierKey(key)) return false;
      return showMouse_ || !IsMouseButtonCode(key);
    case kvmOneKey:
      if (key >= 16 && key <= 18) return false;
      return showMouse_ || !IsMouseButtonCode(key);
    case kvmModifiers: return key >= 16 && key <= 18;
  }
  return false;
}

void HotkeyEditModel::BuildKeyList() {
  // The old list is kept only to tell whether the rebuilt one differs.
  std::vector<TKeyItem> previous = std::move(KeyList_);
  KeyList_.clear();
  if (showNoneKey_) KeyList_.push_back({names_.ByNumber(txt::KeyNone), 0});
  const std::vector<uint8_t> excluded = ParseKeyCodes(excludeKeys_);
  for (uint8_t key : ListedKeys()) {
    if (std::find(excluded.begin(), excluded.end(), key) != excluded.end()) continue;
    if (!Keeps(key)) continue;
    std::u16string name = Text(key);
    if (name.empty()) continue;
    if (std::any_of(KeyList_.begin(), KeyList_.end(),
                    [&name](const TKeyItem& item) { return item.Name == name; }))
      continue;  // the second Windows key, a key named like another
    KeyList_.push_back({std::move(name), key});
  }
  // Refilling a combo box costs: only a list that differs is a new one.
  if (KeyList_ != previous || listRevision_ == 0) ++listRevision_;
  // After a rebuild, the shown text is kept if an entry of that name still exists. Otherwise the
  // first entry, or nothing, is selected.
  auto it = std::find_if(KeyList_.begin(), KeyList_.end(),
                         [this](const TKeyItem& item) { return item.Name == comboText_; });
  if (it != KeyList_.end()) {
    itemIndex_ = static_cast<int>(it - KeyList_.begin());
  } else {
    itemIndex_ = KeyList_.empty() ? -1 : 0;
    comboText_ = KeyList_.empty() ? std::u16string() : KeyList_[0].Name;
  }
}

void HotkeyEditModel::Select(const std::u16string& name) {
  comboText_ = name;
  auto it = std::find_if(KeyList_.begin(), KeyList_.end(),
                         [&name](const TKeyItem& item) { return item.Name == name; });
  // A name missing from the list keeps its text, but the index becomes -1.
  itemIndex_ = it == KeyList_.end() ? -1 : static_cast<int>(it - KeyList_.begin());
}

void HotkeyEditModel::Show(uint16_t code) {
  // In full mode the modifiers go to the buttons and only the key's name is looked up. The other
  // modes look up the text of the whole code.
  if (rules_.KeyViewMode == kvmFull) {
    const HotkeyParts p = HotkeyToParts(code);
    buttons_ = {p.shift, p.ctrl, p.alt, p.win};
    Select(Text(p.key));
  } else {
    Select(Text(code));
  }
}

void HotkeyEditModel::Store(uint16_t code) {
  fHotkey = code;
  fIsBadHotkey = !IsHotkeyAllowed(code, rules_);
}

void HotkeyEditModel::RefreshPictures() {
  // The reset picture shows only for a code that is set.
  resetVisible_ = showResetButton_ && fHotkey != 0;
  warnVisible_ = WarnWanted();
}

std::u16string HotkeyEditModel::WarnHint() const {
  // A conflict hint from the page comes before the poor-combination hint.
  if (!conflictHint_.empty()) return conflictHint_;
  return fIsBadHotkey ? names_.ByNumber(txt::PoorHotkeyHint) : std::u16string();
}

void HotkeyEditModel::SetConflictHint(const std::u16string& hint) {
  conflictHint_ = hint;
  warnVisible_ = WarnWanted();
}

void HotkeyEditModel::SetHotkey(uint16_t code) {
  // An unchanged code is not stored again, but it is still shown and reported through OnChange.
  if (code != fHotkey) Store(code);
  Show(fHotkey);
  RefreshPictures();
  if (OnChange) OnChange();
}

void HotkeyEditModel::KeyDown(uint8_t vk, bool shift, bool ctrl, bool alt, bool win) {
  // Backspace or Delete with nothing held clears the hotkey instead of becoming it.
  if ((vk == 8 || vk == 46) && !shift && !ctrl && !alt && !win) {
    Clear();
    return;
  }
  const bool modifierKey = IsModifierKey(vk);
  // A pressed modifier key adds only its flag; the key byte stays 0.
  const uint8_t key = modifierKey ? 0 : vk;
  HotkeyParts held{0, shift, ctrl, alt, win};
  // With nothing held, the modifiers come from the controls: the buttons in full mode, otherwise
  // the selected entry (a Shift entry gives kHotkeyShift).
  if (!shift && !ctrl && !alt && !win) {
    if (rules_.KeyViewMode == kvmFull) {
      held.shift = buttons_[kShift];
      held.ctrl = buttons_[kCtrl];
      held.alt = buttons_[kAlt];
      held.win = buttons_[kWin];
    } else {
      const TKeyItem* entry = itemIndex_ >= 0 && itemIndex_ < static_cast<int>(KeyList_.size())
                                  ? &KeyList_[itemIndex_]
                                  : nullptr;
      held = HotkeyToParts(EntryModifiers(entry));
    }
  }
  uint16_t code = 0;
  // Outside full mode, a non-modifier key is stored bare and held modifiers are dropped, while a
  // modifier key stores only its flags: Ctrl in modifier mode gives 0x0400.
  if (rules_.KeyViewMode == kvmFull) {
    held.key = key;
    code = PartsToHotkey(held);
  } else if (modifierKey) {
    held.key = 0;
    code = PartsToHotkey(held);
  } else {
    code = key;
  }
  Store(code);
  Show(code);
  // The warning picture is updated only in KeyUp, once the key is released.
  resetVisible_ = showResetButton_ && fHotkey != 0;
  if (OnChange) OnChange();
}

void HotkeyEditModel::KeyUp() {
  warnVisible_ = WarnWanted();
  if (OnChange) OnChange();
}

// Left and right variants map to the same flag. A null entry or any other key gives no modifier.
uint16_t HotkeyEditModel::EntryModifiers(const TKeyItem* entry) const {
  if (!entry) return 0;
  switch (entry->Key) {
    case 16:
    case 160:
    case 161: return kHotkeyShift;
    case 17:
    case 162:
    case 163: return kHotkeyCtrl;
    case 18:
    case 164:
    case 165: return kHotkeyAlt;
    case 91:
    case 92: return kHotkeyWin;
    default: return 0;
  }
}

uint16_t HotkeyEditModel::CodeFromControls(const TKeyItem* entry) const {
  uint8_t key = entry ? entry->Key : 0;
  // Outside one-key mode, a modifier entry never becomes the key byte; in modifier mode it comes
  // back as its flag below.
  if (rules_.KeyViewMode != kvmOneKey && IsAnyModifierKey(key)) key = 0;
  uint16_t code = key;
  switch (rules_.KeyViewMode) {
    case kvmFull:
      code |= PartsToHotkey({0, buttons_[kShift], buttons_[kCtrl], buttons_[kAlt], buttons_[kWin]});
      break;
    case kvmModifiers: code |= EntryModifiers(entry); break;
    case kvmOneKey: break;
  }
  return code;
}

void HotkeyEditModel::SelectEntry(int index, const std::u16string& typedText) {
  const TKeyItem* entry = nullptr;
  // A valid index wins. Otherwise the typed text is matched by name, and with no match the key
  // byte is 0 while the buttons still count.
  if (index >= 0 && index < static_cast<int>(KeyList_.size())) {
    entry = &KeyList_[static_cast<size_t>(index)];
  } else {
    auto it = std::find_if(KeyList_.begin(), KeyList_.end(),
                           [&typedText](const TKeyItem& item) { return item.Name == typedText; });
    if (it != KeyList_.end()) entry = &*it;
  }
  if (entry) {
    // Index and text change only when an entry was found.
    itemIndex_ = static_cast<int>(entry - KeyList_.data());
    comboText_ = entry->Name;
  }
  const uint16_t code = CodeFromControls(entry);
  // Only a changed code is stored, repainted and reported.
  if (code != fHotkey) {
    Store(code);
    RefreshPictures();
    if (OnChange) OnChange();
  }
}

void HotkeyEditModel::SetModifierDown(Modifier m, bool down) {
  buttons_[m] = down;
  // The list is rebuilt first, so SelectEntry resolves the current index and text against the
  // fresh list.
  BuildKeyList();
  SelectEntry(itemIndex_, comboText_);
}

void HotkeyEditModel::Clear() {
  fHotkey = 0;
  fIsBadHotkey = false;
  // Index 0 is the None entry when it is shown, otherwise the first key. With no None entry, the
  // first key's name is shown, or nothing for an empty list.
  comboText_ = showNoneKey_ ? names_.ByNumber(txt::KeyNone) : std::u16string();
  itemIndex_ = KeyList_.empty() ? -1 : 0;
  if (!showNoneKey_ && !KeyList_.empty()) comboText_ = KeyList_[0].Name;
  buttons_ = {};
  resetVisible_ = false;
  warnVisible_ = false;
  if (OnChange) OnChange();
}

void HotkeyEditModel::Leave() {
  // Leaving with no code set brings the controls back to their empty state.
  if (fHotkey == 0) Clear();
}

void HotkeyEditModel::Translate() {
  // The shown name is of the old language: the list is rebuilt, then the code shown anew.
  BuildKeyList();
  Show(fHotkey);
  RefreshPictures();
}

}  // namespace tv
