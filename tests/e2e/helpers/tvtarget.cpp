// Test helper: a window that stands where the user's clicks land and logs every mouse and key
// event it receives, with screen position, dwExtraInfo and a QueryPerformanceCounter time.
//   tvtarget.exe LOG [--rect LEFT TOP WIDTH HEIGHT] [--topmost] [--class NAME] [--title TEXT]
// Without --rect the window covers the whole virtual screen. It takes the foreground (and so
// the keyboard) when it starts, and ends on WM_CLOSE.
//
// Log lines (times t in microseconds, positions in screen pixels):
//   ready hwnd=0x.. pid=N left=N top=N width=N height=N
//   move x=N y=N t=N extra=0x..
//   down|up button=left|right|middle|x1|x2 x=N y=N t=N extra=0x..
//   wheel axis=v|h delta=N x=N y=N t=N extra=0x..
//   keydown|keyup vk=0x.. scan=0x.. sys=0|1 t=N extra=0x..
//   activate active=0|1 t=N
//   closed t=N
// Windows merges mouse moves that wait in the queue; the window reads its queue at once, so in
// practice every move is logged.
#include <windows.h>
#include <windowsx.h>

#include <string>

#include "helper_common.h"

namespace {

tvtest::EventLog g_log;

unsigned long long Extra() { return tvtest::LogBits(GetMessageExtraInfo()); }

POINT ClientPoint(HWND hwnd, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(hwnd, &pt);
  return pt;
}

void LogButton(HWND hwnd, const char* what, const char* button, LPARAM lParam) {
  POINT pt = ClientPoint(hwnd, lParam);
  g_log.Line("%s button=%s x=%ld y=%ld t=%lld extra=0x%llX", what, button, pt.x, pt.y,
             tvtest::NowMicroseconds(), Extra());
}

void LogKey(const char* what, WPARAM wParam, LPARAM lParam, bool sys) {
  g_log.Line("%s vk=0x%02X scan=0x%02X sys=%d t=%lld extra=0x%llX", what,
             static_cast<unsigned>(wParam), static_cast<unsigned>((lParam >> 16) & 0x1FF),
             sys ? 1 : 0, tvtest::NowMicroseconds(), Extra());
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEMOVE: {
      POINT pt = ClientPoint(hwnd, lParam);
      g_log.Line("move x=%ld y=%ld t=%lld extra=0x%llX", pt.x, pt.y, tvtest::NowMicroseconds(),
                 Extra());
      return 0;
    }
    case WM_LBUTTONDOWN: LogButton(hwnd, "down", "left", lParam); return 0;
    case WM_LBUTTONUP: LogButton(hwnd, "up", "left", lParam); return 0;
    case WM_RBUTTONDOWN: LogButton(hwnd, "down", "right", lParam); return 0;
    case WM_RBUTTONUP: LogButton(hwnd, "up", "right", lParam); return 0;
    case WM_MBUTTONDOWN: LogButton(hwnd, "down", "middle", lParam); return 0;
    case WM_MBUTTONUP: LogButton(hwnd, "up", "middle", lParam); return 0;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
      LogButton(hwnd, msg == WM_XBUTTONDOWN ? "down" : "up",
                GET_XBUTTON_WPARAM(wParam) == XBUTTON2 ? "x2" : "x1", lParam);
      return TRUE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // Wheel messages carry screen coordinates already.
      g_log.Line("wheel axis=%s delta=%d x=%d y=%d t=%lld extra=0x%llX",
                 msg == WM_MOUSEWHEEL ? "v" : "h", GET_WHEEL_DELTA_WPARAM(wParam),
                 GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), tvtest::NowMicroseconds(), Extra());
      return 0;
    case WM_KEYDOWN: LogKey("keydown", wParam, lParam, false); return 0;
    case WM_KEYUP: LogKey("keyup", wParam, lParam, false); return 0;
    case WM_SYSKEYDOWN: LogKey("keydown", wParam, lParam, true); return 0;
    case WM_SYSKEYUP: LogKey("keyup", wParam, lParam, true); return 0;
    case WM_ACTIVATE:
      g_log.Line("activate active=%d t=%lld", LOWORD(wParam) != WA_INACTIVE ? 1 : 0,
                 tvtest::NowMicroseconds());
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      FillRect(dc, &ps.rcPaint, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      g_log.Line("closed t=%lld", tvtest::NowMicroseconds());
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  tvtest::MakeDpiAware();
  if (!g_log.Open(argv[1])) return 3;
  std::wstring className = L"TvTarget", title = L"Tavolix test target";
  bool topmost = false;
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  for (int i = 2; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a == L"--topmost") {
      topmost = true;
    } else if (a == L"--class" && i + 1 < argc) {
      className = argv[++i];
    } else if (a == L"--title" && i + 1 < argc) {
      title = argv[++i];
    } else if (a == L"--rect" && i + 4 < argc) {
      left = _wtoi(argv[i + 1]);
      top = _wtoi(argv[i + 2]);
      width = _wtoi(argv[i + 3]);
      height = _wtoi(argv[i + 4]);
      i += 4;
    } else {
      return 2;
    }
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = className.c_str();
  if (!RegisterClassExW(&wc)) return 4;
  HWND hwnd =
      CreateWindowExW(topmost ? WS_EX_TOPMOST : 0, className.c_str(), title.c_str(), WS_POPUP, left,
                      top, width, height, nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd) return 5;
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  SetFocus(hwnd);
  UpdateWindow(hwnd);
  g_log.Line("ready hwnd=0x%llX pid=%lu left=%d top=%d width=%d height=%d",
             tvtest::LogBits(hwnd), GetCurrentProcessId(), left, top, width, height);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
