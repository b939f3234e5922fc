/*
 * Turns 16-bit hotkey codes into RegisterHotKey calls, with MOD_ flags built from the code's
 * parts; code 0 is never registered. HotkeyFree tests a combination by registering it and undoing
 * that at once. Key names come from GetKeyNameTextW on the scan code, and held modifiers from
 * GetKeyState.
 */
#include "win/hotkeys/win_hotkeys.h"

#include "win/common/wstr.h"

namespace tv {

bool RegisterHotkeyCode(HWND window, uint16_t code) {
  if (code == 0) return false;
  const HotkeyParts parts = HotkeyToParts(code);
  UINT modifiers = 0;
  if (parts.alt) modifiers |= MOD_ALT;
  if (parts.ctrl) modifiers |= MOD_CONTROL;
  if (parts.shift) modifiers |= MOD_SHIFT;
  if (parts.win) modifiers |= MOD_WIN;
  // The code doubles as the hotkey id, so unregistering needs only the code.
  return RegisterHotKey(window, code, modifiers, parts.key) != FALSE;
}

void UnregisterHotkeyCode(HWND window, uint16_t code) {
  if (code != 0) UnregisterHotKey(window, code);
}

bool HotkeyFree(HWND window, uint16_t code) {
  if (!RegisterHotkeyCode(window, code)) return false;
  UnregisterHotkeyCode(window, code);
  return true;
}

std::optional<std::u16string> WinKeyNameSource::SystemKeyName(uint8_t virtualKey) const {
  const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  if (scan == 0) return std::nullopt;
  // The scan code goes in bits 16 to 23, as in a key message's lParam; bit 24 marks an extended
  // key.
  LONG lParam = static_cast<LONG>(scan << 16);
  switch (virtualKey) {
    // Keys of the extended block: without the flag they would be named as their keypad twins.
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_APPS:
    case VK_LWIN:
    case VK_RWIN:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_SNAPSHOT: lParam |= 1 << 24; break;
    default: break;
  }
  wchar_t name[257] = {};
  const int length = GetKeyNameTextW(lParam, name, 256);
  // No scan code gives nullopt; a key the system has no name for gives an empty string.
  if (length <= 0) return std::u16string();
  return U(std::wstring(name, static_cast<size_t>(length)));
}

const KeyNameSource& SystemKeyNames() {
  static const WinKeyNameSource names;
  return names;
}

HeldModifiers CurrentModifiers() {
  // The high bit of GetKeyState means the key is down.
  auto held = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  return {held(VK_SHIFT), held(VK_CONTROL), held(VK_MENU), held(VK_LWIN) || held(VK_RWIN)};
}

}  // namespace tv
