// Test helper: stands in for a running Tavolix. Holds the single-instance mutex "Tavolix" and
// (unless --no-window) shows a window of class "TtvMain" that logs every WM_COPYDATA, so a test
// can see exactly what a second start of the real program sends.
//   tvfakemain.exe LOG [--no-window]
// Log lines:
//   ready hwnd=0x.. pid=N                (hwnd=0x0 with --no-window)
//   copydata code=N cb=N wparam=0x.. data=0|1 nul=0|1 t=N text=...
//       data: lpData was not null; nul: the text ended with a NUL inside cbData. The text is
//       what lies before the NUL (or all of cbData), read as UTF-16.
//   pathquery asker=0x..
//   closed
// Ends on WM_CLOSE to its window, or on WM_QUIT posted to its thread.
#include <windows.h>

#include <string>

#include "helper_common.h"

namespace {

tvtest::EventLog g_log;

void LogCopyData(WPARAM wParam, const COPYDATASTRUCT* cds) {
  if (!cds) {
    g_log.Line("copydata none wparam=0x%llX", tvtest::LogBits(wParam));
    return;
  }
  std::wstring text;
  bool nul = false;
  if (cds->lpData) {
    const auto* p = static_cast<const wchar_t*>(cds->lpData);
    for (DWORD i = 0; i < cds->cbData / 2; ++i) {
      if (p[i] == 0) {
        nul = true;
        break;
      }
      text.push_back(p[i]);
    }
  }
  char head[256];
  snprintf(head, sizeof head, "copydata code=%llu cb=%lu wparam=0x%llX data=%d nul=%d t=%lld",
           tvtest::LogBits(cds->dwData), static_cast<unsigned long>(cds->cbData),
           tvtest::LogBits(wParam), cds->lpData ? 1 : 0, nul ? 1 : 0, tvtest::NowMicroseconds());
  g_log.LineWithText(head, text);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COPYDATA:
      LogCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      return TRUE;
    case 0x449:  // WM_PATHQUERY
      g_log.Line("pathquery asker=0x%llX", tvtest::LogBits(wParam));
      return 0;
    case WM_DESTROY:
      g_log.Line("closed");
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring logPath = argv[1];
  const bool window = !(argc > 2 && std::wstring(argv[2]) == L"--no-window");
  if (!g_log.Open(logPath)) return 3;
  HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Tavolix");
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) {
    g_log.Line("mutex-taken");
    return 4;
  }
  MSG msg;
  if (!window) {
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before "ready"
    g_log.Line("ready hwnd=0x0 pid=%lu", GetCurrentProcessId());
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    g_log.Line("closed");
    CloseHandle(mutex);
    return 0;
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"TtvMain";
  if (!RegisterClassExW(&wc)) return 5;
  HWND hwnd = CreateWindowExW(0, L"TtvMain", L"Tavolix (test stand-in)", WS_OVERLAPPEDWINDOW, 40,
                              40, 400, 200, nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd) return 6;
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  g_log.Line("ready hwnd=0x%llX pid=%lu", tvtest::LogBits(hwnd), GetCurrentProcessId());
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  CloseHandle(mutex);
  return 0;
}
