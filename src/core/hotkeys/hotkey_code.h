#pragma once
// The 16-bit hotkey code the whole program uses for key combinations: the virtual-key code in
// the low byte (0 when only modifiers are held), 0x0200 Shift, 0x0400 Ctrl, 0x0800 Alt,
// 0x1000 Win; 0 = no hotkey. Conversions to and from its parts, its display text in the current
// language, and the rule that says which combinations make sensible global hotkeys.
#include <cstdint>
#include <optional>
#include <string>

#include "i18n/shared_texts.h"

namespace tv {

inline constexpr uint16_t kHotkeyShift = 0x0200;
inline constexpr uint16_t kHotkeyCtrl = 0x0400;
inline constexpr uint16_t kHotkeyAlt = 0x0800;
inline constexpr uint16_t kHotkeyWin = 0x1000;
inline constexpr uint16_t kHotkeyModifierBits = kHotkeyShift | kHotkeyCtrl | kHotkeyAlt;

struct HotkeyParts {
  uint8_t key = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool win = false;
  bool HasModifier() const { return shift || ctrl || alt; }
  bool operator==(const HotkeyParts&) const = default;
};

HotkeyParts HotkeyToParts(uint16_t code);
uint16_t PartsToHotkey(const HotkeyParts& parts);

// Shift, Ctrl, Alt (16, 17, 18) and the two Windows keys (91, 92).
bool IsModifierKey(uint32_t virtualKey);

// The system's own name of a key (GetKeyNameTextW of its scan code on Windows).
class KeyNameSource {
 public:
  virtual ~KeyNameSource() = default;
  // Nothing when the key has no scan code.
  virtual std::optional<std::u16string> SystemKeyName(uint8_t virtualKey) const = 0;
};

// The text of a key alone: UI key names for the named keys, the character for letters and
// digits, "Num0".."Num9", "F1".."F24", else the system's name (the mouse buttons by their UI
// names when the key has no scan code).
std::u16string KeyText(uint8_t key, const SharedTexts& names, const KeyNameSource* system);
// Code 0 gives txt::KeyNone ("None"). Otherwise the modifiers in the order Shift, Ctrl, Alt,
// Win joined by "-", then "-" and the key text when both are there: "Ctrl-Alt-R".
std::u16string HotkeyToText(uint16_t code, const SharedTexts& names, const KeyNameSource* system);

// What a hotkey edit control edits.
enum TKeyViewMode { kvmFull, kvmOneKey, kvmModifiers };

struct HotkeyRules {
  bool RestrictHotkeys = true;
  bool AllowsingleFunctionKeys = false;
  TKeyViewMode KeyViewMode = kvmFull;
};

// Whether the code makes a sensible combination under the rules: in full mode with the
// restriction, Ctrl+Alt+R is, Ctrl+R and a bare F5 are not. 0 is always allowed.
bool IsHotkeyAllowed(uint16_t code, const HotkeyRules& rules);

}  // namespace tv
