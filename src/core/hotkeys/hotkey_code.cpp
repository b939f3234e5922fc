/*
 * Converts between the 16-bit hotkey code and its parts, builds display texts for keys and
 * combinations, and judges whether a combination makes a sensible hotkey. HotkeyToParts and
 * PartsToHotkey undo each other for codes made only of a key byte and the four modifier flags.
 * HotkeyToText builds on KeyText, which tries fixed names, then computed names, then the system's
 * name. IsHotkeyAllowed applies HotkeyRules in stages: a basic emptiness check, the view-mode
 * cases, then the full-mode restrictions.
 */
#include "hotkeys/hotkey_code.h"

#include "i18n/text_numbers.h"

namespace tv {

HotkeyParts HotkeyToParts(uint16_t code) {
  HotkeyParts p;
  // The key is the low byte. Bits outside the key byte and the four flags are dropped, so 0x0100
  // does not survive a round trip.
  p.key = static_cast<uint8_t>(code & 0xFF);
  p.shift = (code & kHotkeyShift) != 0;
  p.ctrl = (code & kHotkeyCtrl) != 0;
  p.alt = (code & kHotkeyAlt) != 0;
  p.win = (code & kHotkeyWin) != 0;
  return p;
}

uint16_t PartsToHotkey(const HotkeyParts& p) {
  uint16_t code = p.key;
  if (p.shift) code |= kHotkeyShift;
  if (p.ctrl) code |= kHotkeyCtrl;
  if (p.alt) code |= kHotkeyAlt;
  if (p.win) code |= kHotkeyWin;
  return code;
}

bool IsModifierKey(uint32_t vk) { return (vk >= 16 && vk <= 18) || vk == 91 || vk == 92; }

std::u16string KeyText(uint8_t key, const SharedTexts& names, const KeyNameSource* system) {
  auto name = [&names](int number) { return names.ByNumber(number); };
  switch (key) {
    case 0: return {};
    case 8: return name(txt::KeyBackspace);
    case 9: return name(txt::KeyTab);
    case 13: return name(txt::KeyEnter);
    case 27: return name(txt::KeyEsc);
    case 16: return name(txt::KeyShift);
    case 17: return name(txt::KeyCtrl);
    case 18: return name(txt::KeyAlt);
    case 45: return name(txt::KeyInsert);
    case 46: return name(txt::KeyDelete);
    case 91:
    case 92: return name(txt::KeyWin);
    default: break;
  }
  // Keys 32 to 40 take consecutive text numbers starting at txt::KeySpace, so the text table must
  // list these nine names in key order.
  if (key >= 32 && key <= 40) return name(txt::KeySpace + (key - 32));
  // Digit and capital-letter key codes equal their characters, so key 65 prints as "A".
  if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90))
    return std::u16string(1, static_cast<char16_t>(key));
  // Keys 96 to 105 become Num0 to Num9: key 99 gives "Num3".
  if (key >= 96 && key <= 105)
    return u"Num" + std::u16string(1, static_cast<char16_t>(u'0' + key - 96));
  // n runs from 1 to 24 and gets two digits from 10 on: key 123 gives n = 12 and the text "F12".
  if (key >= 112 && key <= 135) {
    const int n = key - 111;
    std::u16string text = u"F";
    if (n >= 10) text += static_cast<char16_t>(u'0' + n / 10);
    text += static_cast<char16_t>(u'0' + n % 10);
    return text;
  }
  // The system is asked only for keys with no fixed or computed name, and its answer is cut to at
  // most 256 characters.
  if (system) {
    if (auto systemName = system->SystemKeyName(key)) return systemName->substr(0, 256);
  }
  // With no name source, or no system name, keys 1, 4 and 2 still get the UI mouse-button names;
  // any other key gets empty text.
  switch (key) {
    case 1: return name(txt::MouseButtonNameLeft);
    case 4: return name(txt::MouseButtonNameMiddle);
    case 2: return name(txt::MouseButtonNameRight);
    default: return {};
  }
}

std::u16string HotkeyToText(uint16_t code, const SharedTexts& names, const KeyNameSource* system) {
  if (code == 0) return names.ByNumber(txt::KeyNone);
  const HotkeyParts p = HotkeyToParts(code);
  std::u16string modifiers;
  auto add = [&](bool present, int number) {
    if (!present) return;
    if (!modifiers.empty()) modifiers += u'-';
    modifiers += names.ByNumber(number);
  };
  add(p.shift, txt::KeyShift);
  add(p.ctrl, txt::KeyCtrl);
  add(p.alt, txt::KeyAlt);
  add(p.win, txt::KeyWin);
  const std::u16string key = KeyText(p.key, names, system);
  // A key with empty text (0 or unnamed) gets no trailing dash: Shift alone gives "Shift".
  if (!modifiers.empty() && !key.empty()) modifiers += u'-';
  return modifiers + key;
}

namespace {

bool IsLetterOrDigit(uint8_t k) { return (k >= 65 && k <= 90) || (k >= 48 && k <= 57); }

// Keys that type something or act at once: never a hotkey on their own.
bool IsTypingKey(uint8_t k) {
  return IsLetterOrDigit(k) || (k >= 186 && k <= 192) || (k >= 219 && k <= 222) || k == 226 ||
         (k >= 1 && k <= 6) || k == 32 || k == 46 || k == 8 || k == 13;
}

}  // namespace

bool IsHotkeyAllowed(uint16_t code, const HotkeyRules& rules) {
  if (code == 0) return true;
  const HotkeyParts p = HotkeyToParts(code);
  // With the restriction a key byte is required. Without it, modifiers alone also count.
  const bool basic = rules.RestrictHotkeys ? p.key != 0 : (p.key != 0 || p.HasModifier());
  // One-key mode and unrestricted rules end at the basic check, and a code failing that check is
  // refused in every mode.
  if (rules.KeyViewMode == kvmOneKey || !rules.RestrictHotkeys || !basic) return basic;
  if (rules.KeyViewMode == kvmModifiers) return p.key == 0 && p.HasModifier();
  // Full mode.
  if (!p.HasModifier()) {
    // A bare key needs AllowsingleFunctionKeys and must not be a typing key, so a bare F5 passes
    // only when that flag is set.
    if (!rules.AllowsingleFunctionKeys) return false;
    if (IsTypingKey(p.key)) return false;
  }
  const int modifierCount = (p.shift ? 1 : 0) + (p.ctrl ? 1 : 0) + (p.alt ? 1 : 0);
  // Win alone, or exactly one of Shift, Ctrl and Alt, cannot carry a letter or digit. Ctrl+R has
  // modifierCount 1 and fails; Ctrl+Alt+R has 2 and passes.
  if ((p.win && !p.HasModifier()) || (!p.win && modifierCount == 1)) {
    if (IsLetterOrDigit(p.key)) return false;
  }
  return true;
}

}  // namespace tv
