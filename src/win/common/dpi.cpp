/*
 * Finds the DPI to lay out for, preferring per-window and per-monitor calls and falling back to
 * the system DPI. It also scales metrics, window frames and the message font to a given DPI. The
 * newer user32 and shcore entry points are looked up once into function-local statics, and each
 * caller drops to an older call when one is absent or fails.
 */
#include "win/common/dpi.h"

namespace tv {

namespace {
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Fn>
Fn User32Proc(const char* name) {
  // user32 is already loaded in a process that calls GetDC, so it is only looked up, never loaded,
  // and needs no FreeLibrary.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}
}  // namespace

UINT DpiForWindow(HWND hwnd) {
  // Resolved at run time: the call is missing on the earliest Windows 10 releases.
  static auto getDpiForWindow = User32Proc<GetDpiForWindowFn>("GetDpiForWindow");
  if (hwnd && getDpiForWindow) {
    UINT dpi = getDpiForWindow(hwnd);
    if (dpi != 0) return dpi;
  }
  HDC dc = GetDC(nullptr);
  UINT dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(nullptr, dc);
  // A GetDeviceCaps result of 0 falls back to 96, the unscaled DPI.
  return dpi ? dpi : 96;
}

UINT DpiAtPoint(Point screen) {
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const GetDpiForMonitorFn getDpiForMonitor = [] {
    HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  if (getDpiForMonitor) {
    HMONITOR monitor = MonitorFromPoint({screen.x, screen.y}, MONITOR_DEFAULTTONEAREST);
    UINT x = 0, y = 0;
    // Only the horizontal value is used; an x of 0 counts as failure and falls through to the
    // system DPI.
    if (monitor && SUCCEEDED(getDpiForMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && x > 0)
      return x;
  }
  return DpiForWindow(nullptr);
}

int SystemMetricForDpi(int index, UINT dpi) {
  static auto forDpi = User32Proc<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
  if (forDpi) return forDpi(index, dpi);
  // Scales linearly from 96: a metric of 20 at dpi 144 gives MulDiv(20, 144, 96) = 30.
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), 96);
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
  static auto adjust = User32Proc<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  if (!adjust || !adjust(&rect, style, FALSE, exStyle, dpi))
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

HFONT CreateMessageFont(UINT dpi) {
  static auto spiForDpi = User32Proc<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof(ncm);
  if (spiForDpi && spiForDpi(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0, dpi)) {
    return CreateFontIndirectW(&ncm.lfMessageFont);
  }
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  HDC dc = GetDC(nullptr);
  int systemDpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  // Rescales from the system DPI the font was read at: an lfHeight of -12 read at 96 becomes -18
  // at 144.
  ncm.lfMessageFont.lfHeight = MulDiv(ncm.lfMessageFont.lfHeight, static_cast<int>(dpi), systemDpi);
  return CreateFontIndirectW(&ncm.lfMessageFont);
}

}  // namespace tv
