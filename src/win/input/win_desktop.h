/*
 * Declares WinDesktop, the Windows implementation of the Desktop interface, and every member is an
 * override. The members fall into four groups: the pointer with its speed and acceleration, the
 * screen with its monitors and pixel colours, top-level windows addressed by WindowHandle, and
 * keyboard mapping. The class declares no fields of its own.
 */
#pragma once
// The desktop as Windows reports it: pointer, monitors, pixels, top-level windows and the
// keyboard layout.
#include "platform/desktop.h"

namespace tv {

class WinDesktop : public Desktop {
 public:
  // Pointer settings come back optional, so a caller can tell a failed read from a real value; the
  // setters report success as a bool.
  Point CursorPos() override;
  bool SetCursorPos(Point p) override;
  std::optional<int32_t> PointerSpeed() override;
  bool SetPointerSpeed(int32_t speed) override;
  std::optional<MouseAcceleration> GetMouseAcceleration() override;
  bool SetMouseAcceleration(const MouseAcceleration& value) override;

  Rect VirtualScreen() override;
  std::vector<MonitorInfo> Monitors() override;
  std::optional<MonitorInfo> MonitorOfWindow(WindowHandle window) override;
  Color PixelColor(Point p) override;

  // Class name and title are each optional, so a caller can match on either one or on both.
  WindowHandle FindVisibleWindow(std::optional<std::u16string_view> className,
                                 std::optional<std::u16string_view> title) override;
  std::vector<WindowHandle> TopLevelWindows() override;
  bool IsWindow(WindowHandle window) override;
  std::u16string WindowTitle(WindowHandle window) override;
  std::u16string WindowClass(WindowHandle window) override;
  std::optional<Rect> WindowRect(WindowHandle window) override;
  uint32_t WindowStyle(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  bool IsWindowEnabled(WindowHandle window) override;
  bool IsMinimized(WindowHandle window) override;
  bool IsMaximized(WindowHandle window) override;
  std::optional<WindowPlacement> GetWindowPlacement(WindowHandle window) override;
  WindowHandle ForegroundWindow() override;
  WindowHandle RootWindowAt(Point p) override;
  bool SetForegroundWindow(WindowHandle window) override;
  bool ShowWindow(WindowHandle window, ShowCommand command) override;
  bool MoveWindow(WindowHandle window, const Rect& rect) override;
  uint32_t WindowThreadId(WindowHandle window) override;
  uint32_t WindowProcessId(WindowHandle window) override;
  std::u16string WindowExeName(WindowHandle window) override;

  // Keyboard members work on plain integer codes. A layout for KeyForChar can come from
  // KeyboardLayoutOfThread, fed with a thread id from WindowThreadId.
  uint32_t MapKeyCode(uint32_t code, KeyMapType type) override;
  KeyboardLayout KeyboardLayoutOfThread(uint32_t threadId) override;
  int16_t KeyForChar(char16_t c, KeyboardLayout layout) override;
  int16_t KeyState(uint16_t vk) override;
  char16_t UpperChar(char16_t c) override;
};

}  // namespace tv
