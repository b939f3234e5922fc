#pragma once
// Synthesised keyboard and mouse input for macro actions. Every routine builds INPUT records
// and hands them to the input sink one at a time (one SendInput call each), with time 0 and a
// marker in dwExtraInfo, so that the hook library can tell our own input from the user's.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "platform/desktop.h"
#include "platform/geometry.h"
#include "platform/input_sink.h"

namespace tv {

// GetModifierState bits.
namespace modifier_bits {
inline constexpr uint32_t kShift = 0x02;
inline constexpr uint32_t kAlt = 0x04;
inline constexpr uint32_t kCtrl = 0x08;
inline constexpr uint32_t kWin = 0x10;
inline constexpr uint32_t kCapsLock = 0x20;
}  // namespace modifier_bits

class KeyBd {
 public:
  KeyBd(InputSink& sink, Desktop& desktop) : sink_(sink), desktop_(desktop) {}

  // Presses or releases each code in order: the mouse-button codes 1, 2, 4, 5, 6 as button
  // events where the pointer is, every other code as a key (scan code from the layout).
  // Returns how many events the system accepted.
  int SendKeys(std::span<const uint16_t> codes, bool press, uint32_t marker, bool extended);
  int SendKeys(std::initializer_list<uint16_t> codes, bool press, uint32_t marker, bool extended) {
    return SendKeys(std::span<const uint16_t>(codes.begin(), codes.size()), press, marker,
                    extended);
  }

  // As SendKeys, but each mouse-button event also carries the absolute position `screen`
  // (move and button in one event, over the virtual desktop), so the button lands on that
  // pixel even when the pointer is moved between the move to it and the button: by the user,
  // or under Wine by the window system replaying earlier pointer warps late.
  int SendKeysAt(std::span<const uint16_t> codes, bool press, uint32_t marker, bool extended,
                 Point screen);
  int SendKeysAt(std::initializer_list<uint16_t> codes, bool press, uint32_t marker, bool extended,
                 Point screen) {
    return SendKeysAt(std::span<const uint16_t>(codes.begin(), codes.size()), press, marker,
                      extended, screen);
  }

  // One key event as recorded: virtual key and scan code (either may be 0).
  bool SendKey(uint16_t vk, uint16_t scan, bool press, uint32_t marker);

  // One UTF-16 code unit typed as a Unicode character (down and up).
  bool SendUnicodeChar(char16_t c, uint32_t marker);

  // Text typed as Unicode characters; tab and carriage return press the Tab and Enter keys.
  void TypeText(std::u16string_view text, uint32_t marker);

  // Text typed through the keys of the foreground window's keyboard layout, without applying
  // the shift state of each character.
  void TypeChars(std::u16string_view text, uint32_t marker);

  // Absolute: moves the pointer to the pixel (x + offsetX, y + offsetY) counted from the
  // virtual desktop's top-left corner; callers pass screen coordinates and the negated left and
  // top of the virtual desktop as offsets. Relative: moves by exactly (x, y) pixels, with the
  // pointer speed and acceleration neutralised for that one event.
  bool MoveMouse(int32_t x, int32_t y, bool relative, int32_t offsetX, int32_t offsetY,
                 uint32_t marker);
  // Absolute move to a screen pixel over the current virtual desktop.
  bool MoveMouseTo(Point screen, uint32_t marker);

  // Wheel turn (flag 0x0800 vertical, 0x1000 horizontal), distance clamped to -128..127.
  bool TurnWheel(uint32_t wheelFlag, int32_t distance, uint32_t marker);

  // Lets go of every Shift, Ctrl, Alt and Windows key the user may be holding, with the user's
  // input blocked meanwhile, so that blocked input cannot leave a modifier stuck.
  void ReleaseModifiers();

  // Which modifiers are down (modifier_bits) as the thread's key state tells.
  uint32_t GetModifierState();

  // The keys sent with KEYEVENTF_EXTENDEDKEY by SendKey.
  static bool IsExtendedKey(uint16_t vk);

  // The normalised absolute coordinate (0..65535) that lands on pixel `distance` of an extent
  // `extent` pixels wide. Windows maps it back with a floor, so the value is rounded up:
  // ceil(distance * 65536 / extent).
  static int32_t AbsoluteCoordinate(int64_t distance, int32_t extent);

 private:
  bool SendMouse(const MouseInput& input) { return sink_.Send(input); }
  bool SendKeyboard(const KeyboardInput& input) { return sink_.Send(input); }
  bool MoveRelative(int32_t dx, int32_t dy, uint32_t marker);
  int SendCodes(std::span<const uint16_t> codes, bool press, uint32_t marker, bool extended,
                const std::optional<Point>& screen);

  InputSink& sink_;
  Desktop& desktop_;
};

}  // namespace tv
