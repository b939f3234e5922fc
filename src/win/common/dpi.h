#pragma once
// Per-monitor DPI: the process is per-monitor aware (v2), so every coordinate is a physical
// pixel and 96-dpi design sizes are scaled by the DPI of the window's monitor.
#include <windows.h>

#include "platform/geometry.h"

namespace tv {

UINT DpiForWindow(HWND hwnd);
inline int Scale(HWND hwnd, int size96) { return ScaleForDpi(size96, DpiForWindow(hwnd)); }
// The dpi of the monitor that shows `screen` (the nearest one).
UINT DpiAtPoint(Point screen);
// GetSystemMetrics at the given DPI (scaled from the system's on systems without the call).
int SystemMetricForDpi(int index, UINT dpi);
// AdjustWindowRectEx (no menu) at the given DPI.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);
// The standard message font at the given DPI (caller owns the font).
HFONT CreateMessageFont(UINT dpi);

}  // namespace tv
