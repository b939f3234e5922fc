#include "win/input/win_desktop.h"

#include <windows.h>

#include <string>

#include "win/common/handles.h"
#include "win/common/wstr.h"

namespace tv {

namespace {

HWND H(WindowHandle w) { return reinterpret_cast<HWND>(w); }
WindowHandle Handle(HWND h) { return reinterpret_cast<WindowHandle>(h); }
Rect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

MonitorInfo InfoOf(HMONITOR monitor);

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  reinterpret_cast<std::vector<MonitorInfo>*>(data)->push_back(InfoOf(monitor));
  return TRUE;
}

BOOL CALLBACK AddWindow(HWND w, LPARAM data) {
  reinterpret_cast<std::vector<WindowHandle>*>(data)->push_back(Handle(w));
  return TRUE;
}

MonitorInfo InfoOf(HMONITOR monitor) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (!GetMonitorInfoW(monitor, &mi)) return {};
  return {FromRECT(mi.rcMonitor), FromRECT(mi.rcWork), (mi.dwFlags & MONITORINFOF_PRIMARY) != 0};
}

}  // namespace

Point WinDesktop::CursorPos() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

bool WinDesktop::SetCursorPos(Point p) { return ::SetCursorPos(p.x, p.y) != FALSE; }

std::optional<int32_t> WinDesktop::PointerSpeed() {
  int speed = 0;
  if (!SystemParametersInfoW(SPI_GETMOUSESPEED, 0, &speed, 0)) return std::nullopt;
  return speed;
}

bool WinDesktop::SetPointerSpeed(int32_t speed) {
  // Windows takes the speed from pvParam; Wine (8.0) from uiParam. Each ignores the other.
  return SystemParametersInfoW(SPI_SETMOUSESPEED, static_cast<UINT>(speed),
                               reinterpret_cast<void*>(static_cast<intptr_t>(speed)), 0) != FALSE;
}

std::optional<MouseAcceleration> WinDesktop::GetMouseAcceleration() {
  int values[3] = {};
  if (!SystemParametersInfoW(SPI_GETMOUSE, 0, values, 0)) return std::nullopt;
  return MouseAcceleration{values[0], values[1], values[2]};
}

bool WinDesktop::SetMouseAcceleration(const MouseAcceleration& value) {
  int values[3] = {value.threshold1, value.threshold2, value.acceleration};
  return SystemParametersInfoW(SPI_SETMOUSE, 0, values, 0) != FALSE;
}

Rect WinDesktop::VirtualScreen() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::vector<MonitorInfo> WinDesktop::Monitors() {
  std::vector<MonitorInfo> out;
  EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&out));
  return out;
}

std::optional<MonitorInfo> WinDesktop::MonitorOfWindow(WindowHandle window) {
  if (!::IsWindow(H(window))) return std::nullopt;
  HMONITOR monitor = MonitorFromWindow(H(window), MONITOR_DEFAULTTONEAREST);
  if (!monitor) return std::nullopt;
  return InfoOf(monitor);
}

Color WinDesktop::PixelColor(Point p) {
  // The screen's device context addresses the whole virtual desktop in screen coordinates.
  HDC dc = GetDC(nullptr);
  if (!dc) return kInvalidColor;
  const COLORREF colour = GetPixel(dc, p.x, p.y);
  ReleaseDC(nullptr, dc);
  return colour;
}

WindowHandle WinDesktop::FindVisibleWindow(std::optional<std::u16string_view> className,
                                           std::optional<std::u16string_view> title) {
  const std::wstring cls = className ? W(*className) : std::wstring();
  const std::wstring text = title ? W(*title) : std::wstring();
  HWND after = nullptr;
  // FindWindowEx walks the top-level windows in z-order; a hidden match does not end the
  // search.
  while (HWND w = FindWindowExW(nullptr, after, className ? cls.c_str() : nullptr,
                                title ? text.c_str() : nullptr)) {
    if (::IsWindowVisible(w)) return Handle(w);
    after = w;
  }
  return kNoWindow;
}

std::vector<WindowHandle> WinDesktop::TopLevelWindows() {
  std::vector<WindowHandle> out;
  EnumWindows(&AddWindow, reinterpret_cast<LPARAM>(&out));
  return out;
}

bool WinDesktop::IsWindow(WindowHandle window) { return ::IsWindow(H(window)) != FALSE; }

std::u16string WinDesktop::WindowTitle(WindowHandle window) {
  const int length = GetWindowTextLengthW(H(window));
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(H(window), text.data(), length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return U(text);
}

std::u16string WinDesktop::WindowClass(WindowHandle window) {
  wchar_t name[257] = {};  // class names are at most 256 characters
  const int got = GetClassNameW(H(window), name, 257);
  return U(std::wstring_view(name, got > 0 ? static_cast<size_t>(got) : 0));
}

std::optional<Rect> WinDesktop::WindowRect(WindowHandle window) {
  RECT r;
  if (!GetWindowRect(H(window), &r)) return std::nullopt;
  return FromRECT(r);
}

uint32_t WinDesktop::WindowStyle(WindowHandle window) {
  return static_cast<uint32_t>(GetWindowLongW(H(window), GWL_STYLE));
}

bool WinDesktop::IsWindowVisible(WindowHandle window) {
  return ::IsWindowVisible(H(window)) != FALSE;
}

bool WinDesktop::IsWindowEnabled(WindowHandle window) {
  return ::IsWindowEnabled(H(window)) != FALSE;
}

bool WinDesktop::IsMinimized(WindowHandle window) { return IsIconic(H(window)) != FALSE; }

bool WinDesktop::IsMaximized(WindowHandle window) { return IsZoomed(H(window)) != FALSE; }

std::optional<WindowPlacement> WinDesktop::GetWindowPlacement(WindowHandle window) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  if (!::GetWindowPlacement(H(window), &wp)) return std::nullopt;
  // The normal position is in workspace coordinates: shift it by the monitor's work area
  // offset to screen coordinates (no shift unless a bar is docked left or on top).
  Rect normal = FromRECT(wp.rcNormalPosition);
  if (!(GetWindowLongW(H(window), GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
    const MonitorInfo m = InfoOf(MonitorFromWindow(H(window), MONITOR_DEFAULTTONEAREST));
    const int dx = m.workArea.left - m.bounds.left;
    const int dy = m.workArea.top - m.bounds.top;
    normal = {normal.left + dx, normal.top + dy, normal.right + dx, normal.bottom + dy};
  }
  return WindowPlacement{static_cast<ShowCommand>(wp.showCmd), normal};
}

WindowHandle WinDesktop::ForegroundWindow() { return Handle(GetForegroundWindow()); }

WindowHandle WinDesktop::RootWindowAt(Point p) {
  HWND under = WindowFromPoint(POINT{p.x, p.y});
  if (!under) return kNoWindow;
  HWND root = GetAncestor(under, GA_ROOT);
  return Handle(root ? root : under);
}

bool WinDesktop::SetForegroundWindow(WindowHandle window) {
  return ::SetForegroundWindow(H(window)) != FALSE;
}

bool WinDesktop::ShowWindow(WindowHandle window, ShowCommand command) {
  if (!::IsWindow(H(window))) return false;
  ::ShowWindow(H(window), static_cast<int>(command));
  return true;
}

bool WinDesktop::MoveWindow(WindowHandle window, const Rect& r) {
  return SetWindowPos(H(window), nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER) !=
         FALSE;
}

uint32_t WinDesktop::WindowThreadId(WindowHandle window) {
  return GetWindowThreadProcessId(H(window), nullptr);
}

uint32_t WinDesktop::WindowProcessId(WindowHandle window) {
  DWORD pid = 0;
  return GetWindowThreadProcessId(H(window), &pid) ? pid : 0;
}

std::u16string WinDesktop::WindowExeName(WindowHandle window) {
  DWORD pid = 0;
  if (!GetWindowThreadProcessId(H(window), &pid) || !pid) return {};
  UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return {};
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &size)) return {};
  path.resize(size);
  const size_t slash = path.find_last_of(L"\\/");
  return U(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

uint32_t WinDesktop::MapKeyCode(uint32_t code, KeyMapType type) {
  return MapVirtualKeyW(code, static_cast<UINT>(type));
}

KeyboardLayout WinDesktop::KeyboardLayoutOfThread(uint32_t threadId) {
  return reinterpret_cast<KeyboardLayout>(GetKeyboardLayout(threadId));
}

int16_t WinDesktop::KeyForChar(char16_t c, KeyboardLayout layout) {
  return VkKeyScanExW(static_cast<wchar_t>(c), reinterpret_cast<HKL>(layout));
}

int16_t WinDesktop::KeyState(uint16_t vk) { return GetKeyState(vk); }

char16_t WinDesktop::UpperChar(char16_t c) {
  wchar_t buffer = static_cast<wchar_t>(c);
  CharUpperBuffW(&buffer, 1);
  return static_cast<char16_t>(buffer);
}

}  // namespace tv
