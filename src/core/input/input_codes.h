#pragma once
// Windows input constants for the portable core: the values SendInput, the keyboard and the
// hook library use.
#include <cstdint>

namespace tv {

// Wheel axes as the hook library reports them and atWheel keeps them (the MOUSEEVENTF_WHEEL /
// _HWHEEL values).
inline constexpr uint32_t kWheelVertical = 0x0800;
inline constexpr uint32_t kWheelHorizontal = 0x1000;

namespace mouse_flags {  // MOUSEEVENTF_*
inline constexpr uint32_t kMove = 0x0001;
inline constexpr uint32_t kLeftDown = 0x0002;
inline constexpr uint32_t kLeftUp = 0x0004;
inline constexpr uint32_t kRightDown = 0x0008;
inline constexpr uint32_t kRightUp = 0x0010;
inline constexpr uint32_t kMiddleDown = 0x0020;
inline constexpr uint32_t kMiddleUp = 0x0040;
inline constexpr uint32_t kXDown = 0x0080;
inline constexpr uint32_t kXUp = 0x0100;
inline constexpr uint32_t kWheel = 0x0800;
inline constexpr uint32_t kHWheel = 0x1000;
inline constexpr uint32_t kVirtualDesk = 0x4000;
inline constexpr uint32_t kAbsolute = 0x8000;
}  // namespace mouse_flags

namespace key_flags {  // KEYEVENTF_*
inline constexpr uint32_t kExtendedKey = 0x0001;
inline constexpr uint32_t kKeyUp = 0x0002;
inline constexpr uint32_t kUnicode = 0x0004;
inline constexpr uint32_t kScanCode = 0x0008;
}  // namespace key_flags

namespace vk {  // virtual-key codes the input routines name
inline constexpr uint16_t kLButton = 0x01;
inline constexpr uint16_t kRButton = 0x02;
inline constexpr uint16_t kMButton = 0x04;
inline constexpr uint16_t kXButton1 = 0x05;
inline constexpr uint16_t kXButton2 = 0x06;
inline constexpr uint16_t kTab = 0x09;
inline constexpr uint16_t kReturn = 0x0D;
inline constexpr uint16_t kShift = 0x10;
inline constexpr uint16_t kControl = 0x11;
inline constexpr uint16_t kMenu = 0x12;  // Alt
inline constexpr uint16_t kCapital = 0x14;
inline constexpr uint16_t kPrior = 0x21;
inline constexpr uint16_t kNext = 0x22;
inline constexpr uint16_t kEnd = 0x23;
inline constexpr uint16_t kHome = 0x24;
inline constexpr uint16_t kLeft = 0x25;
inline constexpr uint16_t kUp = 0x26;
inline constexpr uint16_t kRight = 0x27;
inline constexpr uint16_t kDown = 0x28;
inline constexpr uint16_t kSnapshot = 0x2C;
inline constexpr uint16_t kInsert = 0x2D;
inline constexpr uint16_t kDelete = 0x2E;
inline constexpr uint16_t kLWin = 0x5B;
inline constexpr uint16_t kRWin = 0x5C;
inline constexpr uint16_t kApps = 0x5D;
inline constexpr uint16_t kDivide = 0x6F;
inline constexpr uint16_t kF1 = 0x70;
inline constexpr uint16_t kNumLock = 0x90;
inline constexpr uint16_t kLShift = 0xA0;
inline constexpr uint16_t kRShift = 0xA1;
inline constexpr uint16_t kLControl = 0xA2;
inline constexpr uint16_t kRControl = 0xA3;
inline constexpr uint16_t kLMenu = 0xA4;
inline constexpr uint16_t kRMenu = 0xA5;
}  // namespace vk

// The mouse buttons by their virtual-key codes: 1 left, 2 right, 4 middle, 5 and 6 the extra
// buttons.
inline constexpr bool IsMouseButtonCode(uint32_t code) {
  return code == vk::kLButton || code == vk::kRButton || code == vk::kMButton ||
         code == vk::kXButton1 || code == vk::kXButton2;
}

// The scan codes of the Windows keys.
inline constexpr uint16_t kScanLWin = 0x5B;
inline constexpr uint16_t kScanRWin = 0x5C;

}  // namespace tv
