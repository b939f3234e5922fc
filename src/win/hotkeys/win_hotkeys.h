#pragma once
// The Windows side of the hotkey codes: registration with the system for a window, and the
// system's own names of keys.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "hotkeys/global_hotkeys.h"
#include "hotkeys/hotkey_code.h"

namespace tv {

// RegisterHotKey for `window` with the code itself as the id, its modifiers and its key byte;
// nothing for code 0. A combination another program holds fails quietly (false).
bool RegisterHotkeyCode(HWND window, uint16_t code);
void UnregisterHotkeyCode(HWND window, uint16_t code);
// The system would register the combination now: a trial registration for `window` succeeds
// and is undone at once. Another window of this thread holding it counts as refusing.
bool HotkeyFree(HWND window, uint16_t code);

// GetKeyNameTextW of the key's scan code (the extended keys marked as such).
class WinKeyNameSource final : public KeyNameSource {
 public:
  std::optional<std::u16string> SystemKeyName(uint8_t virtualKey) const override;
};
const KeyNameSource& SystemKeyNames();

// The hotkey code of a key combination as the keyboard reports it now (GetKeyState): `key`
// plus the Shift, Ctrl, Alt and either Windows key held.
struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool win = false;
};
HeldModifiers CurrentModifiers();

}  // namespace tv
