#pragma once
// The screen, the pointer, the keyboard layout and the top-level windows of all programs, as
// the player, the recorder and the dialogs need them. The Win32 desktop asks Windows; tests use
// a fake desktop with made-up monitors and windows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace tv {

// The value of an HWND; 0 = no window.
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNoWindow = 0;

// The value of an HKL.
using KeyboardLayout = std::uintptr_t;

// A COLORREF (0x00BBGGRR); kInvalidColor is what GetPixel answers outside the screen.
using Color = uint32_t;
inline constexpr Color kInvalidColor = 0xFFFFFFFF;

struct MonitorInfo {
  Rect bounds;
  Rect workArea;  // without the task bar and docked bars
  bool primary = false;
  friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

// ShowWindow commands, with the SW_* values.
enum class ShowCommand : int32_t {
  kHide = 0,
  kShowNormal = 1,
  kShowMinimized = 2,
  kShowMaximized = 3,
  kShowNoActivate = 4,
  kShow = 5,
  kRestore = 9,
};

// GetWindowPlacement: how the window is shown and where it goes when restored.
struct WindowPlacement {
  ShowCommand showCommand = ShowCommand::kShowNormal;
  Rect normalPosition;  // screen coordinates
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// SPI_GETMOUSE: the two acceleration thresholds and the acceleration level.
struct MouseAcceleration {
  int32_t threshold1 = 0;
  int32_t threshold2 = 0;
  int32_t acceleration = 0;
  friend bool operator==(const MouseAcceleration&, const MouseAcceleration&) = default;
};

// MapVirtualKey translations, with the MAPVK_* values.
enum class KeyMapType : uint32_t {
  kVkToVsc = 0,
  kVscToVk = 1,
  kVkToChar = 2,
  kVscToVkEx = 3,
};

// GWL_STYLE bits the core looks at.
inline constexpr uint32_t kStylePopup = 0x80000000;
inline constexpr uint32_t kStyleVisible = 0x10000000;
inline constexpr uint32_t kStyleDisabled = 0x08000000;

class Desktop {
 public:
  virtual ~Desktop() = default;

  // --- Pointer
  virtual Point CursorPos() = 0;
  virtual bool SetCursorPos(Point p) = 0;
  // Pointer speed 1..20 (SPI_GETMOUSESPEED / SPI_SETMOUSESPEED); changes are not written to the
  // user profile.
  virtual std::optional<int32_t> PointerSpeed() = 0;
  virtual bool SetPointerSpeed(int32_t speed) = 0;
  virtual std::optional<MouseAcceleration> GetMouseAcceleration() = 0;
  virtual bool SetMouseAcceleration(const MouseAcceleration& value) = 0;

  // --- Screen
  // The bounding rectangle of all monitors (SM_XVIRTUALSCREEN ... SM_CYVIRTUALSCREEN).
  virtual Rect VirtualScreen() = 0;
  // All monitors in the system's enumeration order.
  virtual std::vector<MonitorInfo> Monitors() = 0;
  // The monitor that has the largest part of the window, or the nearest one.
  virtual std::optional<MonitorInfo> MonitorOfWindow(WindowHandle window) = 0;
  virtual Color PixelColor(Point p) = 0;

  // --- Top-level windows
  // The first visible top-level window in z-order whose class and title equal the given ones
  // as FindWindow compares them; nullopt matches anything.
  virtual WindowHandle FindVisibleWindow(std::optional<std::u16string_view> className,
                                         std::optional<std::u16string_view> title) = 0;
  // All top-level windows in z-order, the topmost first (EnumWindows).
  virtual std::vector<WindowHandle> TopLevelWindows() = 0;
  virtual bool IsWindow(WindowHandle window) = 0;
  virtual std::u16string WindowTitle(WindowHandle window) = 0;
  virtual std::u16string WindowClass(WindowHandle window) = 0;
  // The window rectangle in screen coordinates (GetWindowRect); nullopt for a gone window.
  virtual std::optional<Rect> WindowRect(WindowHandle window) = 0;
  virtual uint32_t WindowStyle(WindowHandle window) = 0;
  virtual bool IsWindowVisible(WindowHandle window) = 0;
  virtual bool IsWindowEnabled(WindowHandle window) = 0;
  virtual bool IsMinimized(WindowHandle window) = 0;
  virtual bool IsMaximized(WindowHandle window) = 0;
  virtual std::optional<WindowPlacement> GetWindowPlacement(WindowHandle window) = 0;
  virtual WindowHandle ForegroundWindow() = 0;
  // The top-level (root) window under a screen point (WindowFromPoint, then its root ancestor);
  // kNoWindow when there is none.
  virtual WindowHandle RootWindowAt(Point p) = 0;
  virtual bool SetForegroundWindow(WindowHandle window) = 0;
  virtual bool ShowWindow(WindowHandle window, ShowCommand command) = 0;
  // Moves and sizes the window without changing its z-order (SetWindowPos).
  virtual bool MoveWindow(WindowHandle window, const Rect& rect) = 0;
  virtual uint32_t WindowThreadId(WindowHandle window) = 0;
  // The id of the process that owns the window; 0 for a gone window.
  virtual uint32_t WindowProcessId(WindowHandle window) = 0;
  // File name (no folder) of the executable of the process that owns the window; empty when
  // it cannot be read.
  virtual std::u16string WindowExeName(WindowHandle window) = 0;

  // --- Keyboard
  // MapVirtualKey.
  virtual uint32_t MapKeyCode(uint32_t code, KeyMapType type) = 0;
  virtual KeyboardLayout KeyboardLayoutOfThread(uint32_t threadId) = 0;
  // VkKeyScanEx: low byte the virtual key, high byte the shift state; -1 when no key types it.
  virtual int16_t KeyForChar(char16_t c, KeyboardLayout layout) = 0;
  // GetKeyState of the calling thread: negative while the key is down, bit 0 the toggle.
  virtual int16_t KeyState(uint16_t vk) = 0;
  // The character upper-cased as the system does it (CharUpperBuff of one code unit).
  virtual char16_t UpperChar(char16_t c) = 0;
};

}  // namespace tv
