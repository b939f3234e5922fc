/*
 * Turns key, button, text, pointer and wheel requests into input records and passes each one to
 * the input sink. Desktop supplies scan codes, layouts, key state, pointer settings and the
 * virtual-screen rectangle. SendKeys and SendKeysAt share SendCodes, which sends button codes as
 * mouse events and all other codes as keyboard events. Absolute positions are scaled by
 * AbsoluteCoordinate, and ReleaseModifiers unblocks input however it exits.
 */
#include "input/keybd.h"

#include <algorithm>
#include <array>
#include <optional>

#include "input/input_codes.h"
#include "input/markers.h"

namespace tv {

namespace {

struct ButtonFlags {
  uint32_t down, up, mouseData;
};

// XButton1 and XButton2 share the X flags and differ only in mouseData, 1 or 2.
std::optional<ButtonFlags> FlagsOfButton(uint16_t code) {
  switch (code) {
    case vk::kLButton: return ButtonFlags{mouse_flags::kLeftDown, mouse_flags::kLeftUp, 0};
    case vk::kRButton: return ButtonFlags{mouse_flags::kRightDown, mouse_flags::kRightUp, 0};
    case vk::kMButton: return ButtonFlags{mouse_flags::kMiddleDown, mouse_flags::kMiddleUp, 0};
    case vk::kXButton1: return ButtonFlags{mouse_flags::kXDown, mouse_flags::kXUp, 1};
    case vk::kXButton2: return ButtonFlags{mouse_flags::kXDown, mouse_flags::kXUp, 2};
    default: return std::nullopt;
  }
}

constexpr std::array<uint16_t, 19> kExtendedKeys = {
    vk::kLeft,     vk::kRight,  vk::kUp,     vk::kDown,   vk::kRShift, vk::kRControl, vk::kRMenu,
    vk::kSnapshot, vk::kInsert, vk::kDelete, vk::kPrior,  vk::kNext,   vk::kEnd,      vk::kHome,
    vk::kLWin,     vk::kRWin,   vk::kApps,   vk::kDivide, vk::kNumLock};

// A negative 16-bit state (high bit set) means the key is down.
bool IsDown(int16_t keyState) { return keyState < 0; }

}  // namespace

bool KeyBd::IsExtendedKey(uint16_t code) {
  return std::find(kExtendedKeys.begin(), kExtendedKeys.end(), code) != kExtendedKeys.end();
}

int KeyBd::SendKeys(std::span<const uint16_t> codes, bool press, uint32_t marker, bool extended) {
  return SendCodes(codes, press, marker, extended, std::nullopt);
}

int KeyBd::SendKeysAt(std::span<const uint16_t> codes, bool press, uint32_t marker, bool extended,
                      Point screen) {
  return SendCodes(codes, press, marker, extended, screen);
}

int KeyBd::SendCodes(std::span<const uint16_t> codes, bool press, uint32_t marker, bool extended,
                     const std::optional<Point>& screen) {
  // Read only when a position is given. With left -1920 and width 3840, screen x 0 is distance
  // 1920, which scales to 32768.
  const Rect desk = screen ? desktop_.VirtualScreen() : Rect{};
  int accepted = 0;
  for (uint16_t code : codes) {
    bool ok;
    if (auto button = FlagsOfButton(code)) {
      MouseInput input;
      input.flags = press ? button->down : button->up;
      input.mouseData = button->mouseData;
      input.extraInfo = marker;
      if (screen) {
        input.flags |= mouse_flags::kMove | mouse_flags::kVirtualDesk | mouse_flags::kAbsolute;
        input.dx = AbsoluteCoordinate(int64_t{screen->x} - desk.left, desk.Width());
        input.dy = AbsoluteCoordinate(int64_t{screen->y} - desk.top, desk.Height());
      }
      ok = SendMouse(input);
    } else {
      KeyboardInput input;
      input.vk = code;
      // Here the extended flag comes only from the caller, not from IsExtendedKey as in SendKey.
      input.scan = static_cast<uint16_t>(desktop_.MapKeyCode(code, KeyMapType::kVkToVsc));
      input.flags = (press ? 0 : key_flags::kKeyUp) | (extended ? key_flags::kExtendedKey : 0);
      input.extraInfo = marker;
      ok = SendKeyboard(input);
    }
    // A failed send is not counted but does not stop the remaining codes.
    if (ok) ++accepted;
  }
  return accepted;
}

bool KeyBd::SendKey(uint16_t vkCode, uint16_t scan, bool press, uint32_t marker) {
  KeyboardInput input;
  // kScanLWin and kScanRWin equal vk::kLWin and vk::kRWin, so a Windows-key scan code serves as
  // the virtual key. Otherwise a given virtual key wins, and only a 0 one is mapped from the scan
  // code.
  if (scan == kScanLWin || scan == kScanRWin)
    input.vk = scan;
  else if (vkCode != 0)
    input.vk = vkCode;
  else
    input.vk = static_cast<uint16_t>(desktop_.MapKeyCode(scan, KeyMapType::kVscToVk));
  input.scan = scan;
  // Decided from the final virtual key, so a key mapped from its scan code also gets the flag.
  input.flags =
      (IsExtendedKey(input.vk) ? key_flags::kExtendedKey : 0) | (press ? 0 : key_flags::kKeyUp);
  input.extraInfo = marker;
  return SendKeyboard(input);
}

bool KeyBd::SendUnicodeChar(char16_t c, uint32_t marker) {
  KeyboardInput input;
  input.scan = c;
  input.flags = key_flags::kUnicode;
  input.extraInfo = marker;
  // The key-down result is ignored; only the key-up decides the return value.
  SendKeyboard(input);
  input.flags = key_flags::kUnicode | key_flags::kKeyUp;
  return SendKeyboard(input);
}

void KeyBd::TypeText(std::u16string_view text, uint32_t marker) {
  for (char16_t c : text) {
    if (c > 13) {
      SendUnicodeChar(c, marker);
    } else if (!IsMouseButtonCode(c) && c != 0) {
      // Tab and carriage return press their keys. The control characters whose numbers are
      // mouse-button codes must not turn into clicks, and 0 is no key at all.
      SendKeys({c}, true, marker, false);
      SendKeys({c}, false, marker, false);
    }
  }
}

void KeyBd::TypeChars(std::u16string_view text, uint32_t marker) {
  const KeyboardLayout layout =
      desktop_.KeyboardLayoutOfThread(desktop_.WindowThreadId(desktop_.ForegroundWindow()));
  for (char16_t c : text) {
    // A negative result means the layout has no key for the character, so its upper-case form is
    // sent as the code. Otherwise only the low byte is used.
    const int16_t r = desktop_.KeyForChar(c, layout);
    const uint16_t code =
        r < 0 ? static_cast<uint16_t>(desktop_.UpperChar(c)) : static_cast<uint16_t>(r & 0xFF);
    SendKeys({code}, true, marker, false);
    SendKeys({code}, false, marker, false);
  }
}

int32_t KeyBd::AbsoluteCoordinate(int64_t distance, int32_t extent) {
  // A zero or negative extent counts as 1, so the division never divides by zero.
  if (extent <= 0) extent = 1;
  const int64_t scaled = distance * 65536;
  // Integer ceiling that also holds for points left of or above the desktop.
  const int64_t q = scaled >= 0 ? (scaled + extent - 1) / extent : -((-scaled) / extent);
  return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

bool KeyBd::MoveMouse(int32_t x, int32_t y, bool relative, int32_t offsetX, int32_t offsetY,
                      uint32_t marker) {
  if (relative) return MoveRelative(x, y, marker);
  const Rect desk = desktop_.VirtualScreen();
  MouseInput input;
  input.flags = mouse_flags::kMove | mouse_flags::kVirtualDesk | mouse_flags::kAbsolute;
  input.dx = AbsoluteCoordinate(int64_t{x} + offsetX, desk.Width());
  input.dy = AbsoluteCoordinate(int64_t{y} + offsetY, desk.Height());
  input.extraInfo = marker;
  return SendMouse(input);
}

bool KeyBd::MoveMouseTo(Point screen, uint32_t marker) {
  const Rect desk = desktop_.VirtualScreen();
  // Offsetting by -left and -top counts x from the virtual desktop's edge: with left -1920, screen
  // x 100 becomes 2020.
  return MoveMouse(screen.x, screen.y, false, -desk.left, -desk.top, marker);
}

bool KeyBd::MoveRelative(int32_t dx, int32_t dy, uint32_t marker) {
  // With speed 10 and no acceleration a relative move covers exactly dx, dy pixels. Only a
  // setting that could be read is changed, so that it can be put back as it was.
  const std::optional<int32_t> savedSpeed = desktop_.PointerSpeed();
  const std::optional<MouseAcceleration> savedAcceleration = desktop_.GetMouseAcceleration();
  if (savedSpeed) desktop_.SetPointerSpeed(10);
  if (savedAcceleration) desktop_.SetMouseAcceleration({65535, 65535, 0});
  MouseInput input;
  input.flags = mouse_flags::kMove;
  input.dx = dx;
  input.dy = dy;
  input.extraInfo = marker;
  const bool ok = SendMouse(input);
  if (savedSpeed) desktop_.SetPointerSpeed(*savedSpeed);
  if (savedAcceleration) desktop_.SetMouseAcceleration(*savedAcceleration);
  return ok;
}

bool KeyBd::TurnWheel(uint32_t wheelFlag, int32_t distance, uint32_t marker) {
  MouseInput input;
  input.flags = wheelFlag;
  // Clamped before the cast, so a negative distance is stored in two's complement.
  input.mouseData = static_cast<uint32_t>(std::clamp(distance, -128, 127));
  input.extraInfo = marker;
  return SendMouse(input);
}

uint32_t KeyBd::GetModifierState() {
  auto anyDown = [&](std::initializer_list<uint16_t> keys) {
    bool down = false;
    for (uint16_t k : keys) down = IsDown(desktop_.KeyState(k)) || down;
    return down;
  };
  uint32_t state = 0;
  if (anyDown({vk::kLShift, vk::kRShift, vk::kShift})) state |= modifier_bits::kShift;
  if (anyDown({vk::kLMenu, vk::kRMenu, vk::kMenu})) state |= modifier_bits::kAlt;
  if (anyDown({vk::kLControl, vk::kRControl, vk::kControl})) state |= modifier_bits::kCtrl;
  if (anyDown({vk::kLWin, vk::kRWin})) state |= modifier_bits::kWin;
  // Caps Lock counts when the low byte of its state is 1, not by its down bit.
  if ((desktop_.KeyState(vk::kCapital) & 0xFF) == 1) state |= modifier_bits::kCapsLock;
  return state;
}

void KeyBd::ReleaseModifiers() {
  // Read before anything is released, so the Alt test below sees what was down beforehand.
  const uint32_t state = GetModifierState();
  sink_.BlockInput(true);
  // The guard unblocks input on every exit path, an exception from a send included.
  struct Unblock {
    InputSink& sink;
    ~Unblock() { sink.BlockInput(false); }
  } unblock{sink_};

  // Shift, Ctrl and Windows keys are always released, and Alt only when it was down. The right
  // Shift and right Ctrl go separately with the extended flag.
  SendKeys({vk::kLShift, vk::kShift, vk::kControl, vk::kLControl, vk::kLWin, vk::kRWin}, false,
           kReleaseMarker, false);
  SendKeys({vk::kRShift}, false, kReleaseMarker, true);
  SendKeys({vk::kRControl}, false, kReleaseMarker, true);
  if (state & modifier_bits::kAlt) {
    SendKeys({vk::kMenu, vk::kLMenu}, false, kReleaseMarker, false);
    SendKeys({vk::kRMenu}, false, kReleaseMarker, true);
  }
  // Sent again for each Windows key that the key state still reports as down.
  if (IsDown(desktop_.KeyState(vk::kLWin))) SendKeys({vk::kLWin}, false, kReleaseMarker, false);
  if (IsDown(desktop_.KeyState(vk::kRWin))) SendKeys({vk::kRWin}, false, kReleaseMarker, false);
}

}  // namespace tv
