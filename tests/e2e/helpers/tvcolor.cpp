// Test helper: a window of one colour that turns another colour after a while, and logs when it
// turned and every click it receives.
//   tvcolor.exe LOG LEFT TOP WIDTH HEIGHT FROM TO AFTER_MS
// FROM and TO are COLORREF values in hex (0x00BBGGRR). The window does not take the foreground.
// Log lines (times t in microseconds, positions in screen pixels):
//   ready hwnd=0x.. pid=N
//   turned colour=0x.. t=N
//   down|up button=left|right x=N y=N t=N extra=0x..
#include <windows.h>
#include <windowsx.h>

#include <cwchar>

#include "helper_common.h"

namespace {

tvtest::EventLog g_log;
COLORREF g_colour = 0;
COLORREF g_to = 0;
constexpr UINT_PTR kTurnTimer = 1;

void LogButton(HWND hwnd, const char* what, const char* button, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(hwnd, &pt);
  g_log.Line("%s button=%s x=%ld y=%ld t=%lld extra=0x%llX", what, button, pt.x, pt.y,
             tvtest::NowMicroseconds(), tvtest::LogBits(GetMessageExtraInfo()));
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kTurnTimer) {
        KillTimer(hwnd, kTurnTimer);
        g_colour = g_to;
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        GdiFlush();
        g_log.Line("turned colour=0x%06lX t=%lld", static_cast<unsigned long>(g_colour),
                   tvtest::NowMicroseconds());
      }
      return 0;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH brush = CreateSolidBrush(g_colour);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      DeleteObject(brush);
      return 1;
    }
    case WM_LBUTTONDOWN: LogButton(hwnd, "down", "left", lParam); return 0;
    case WM_LBUTTONUP: LogButton(hwnd, "up", "left", lParam); return 0;
    case WM_RBUTTONDOWN: LogButton(hwnd, "down", "right", lParam); return 0;
    case WM_RBUTTONUP: LogButton(hwnd, "up", "right", lParam); return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 9) return 2;
  tvtest::MakeDpiAware();
  if (!g_log.Open(argv[1])) return 3;
  const int left = _wtoi(argv[2]), top = _wtoi(argv[3]);
  const int width = _wtoi(argv[4]), height = _wtoi(argv[5]);
  g_colour = static_cast<COLORREF>(wcstoul(argv[6], nullptr, 16));
  g_to = static_cast<COLORREF>(wcstoul(argv[7], nullptr, 16));
  const UINT after = static_cast<UINT>(_wtoi(argv[8]));

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"TvColorTarget";
  if (!RegisterClassExW(&wc)) return 4;
  HWND hwnd =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, wc.lpszClassName, L"Colour target",
                      WS_POPUP, left, top, width, height, nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd) return 5;
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd);
  SetTimer(hwnd, kTurnTimer, after, nullptr);
  g_log.Line("ready hwnd=0x%llX pid=%lu", tvtest::LogBits(hwnd), GetCurrentProcessId());

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
