// Test helper: stands in for a companion program that takes macros from Tavolix. Registers the
// companion's window class, answers the version query (0x44A) and the folder query (0x449, by
// sending its folder back as a code-4 WM_COPYDATA while the query is still being sent, as the
// companions do) and logs the code-13 record that names the transferred file.
//   tvcompanion.exe LOG [--class NAME] [--version N] [--folder PATH] [--accept N]
//     --class    window class (default TqltMWnd4, the text expander; TMacroDlgSV the dialog)
//     --version  answer to the version query (default 10005034)
//     --folder   the import folder sent back on a folder query; without it there is no answer
//     --accept   result of the code-13 record (default 1)
// Log lines:
//   ready hwnd=0x.. pid=N
//   version asked=N
//   pathquery asker=0x.. answered=0|1 result=N
//   transfer code=N cb=N wparam=0x.. size=N head=V1,V2 text=PATH
//       size: the file's size when the record arrived (-1 when it cannot be opened), head: the
//       first two 32-bit numbers of the file (writer and needed version)
//   copydata code=N text=...     (any other record)
//   closed
// Ends on WM_CLOSE to its window.
#include <windows.h>

#include <string>

#include "helper_common.h"

namespace {

tvtest::EventLog g_log;
long long g_version = 10005034;
long long g_accept = 1;
std::wstring g_folder;
bool g_hasFolder = false;

std::wstring RecordText(const COPYDATASTRUCT* cds) {
  std::wstring text;
  if (!cds || !cds->lpData) return text;
  const auto* p = static_cast<const wchar_t*>(cds->lpData);
  for (DWORD i = 0; i < cds->cbData / 2 && p[i]; ++i) text.push_back(p[i]);
  return text;
}

void LogTransfer(WPARAM wParam, const COPYDATASTRUCT* cds) {
  const std::wstring path = RecordText(cds);
  long long size = -1;
  unsigned long head[2] = {0, 0};
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f != INVALID_HANDLE_VALUE) {
    LARGE_INTEGER s;
    if (GetFileSizeEx(f, &s)) size = s.QuadPart;
    unsigned char bytes[8] = {};
    DWORD got = 0;
    if (ReadFile(f, bytes, 8, &got, nullptr) && got == 8) {
      for (int i = 0; i < 2; ++i)
        head[i] = bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) |
                  (static_cast<unsigned long>(bytes[4 * i + 3]) << 24);
    }
    CloseHandle(f);
  }
  char line[256];
  snprintf(line, sizeof line, "transfer code=%llu cb=%lu wparam=0x%llX size=%lld head=%lu,%lu",
           tvtest::LogBits(cds->dwData), static_cast<unsigned long>(cds->cbData),
           tvtest::LogBits(wParam), size, head[0], head[1]);
  g_log.LineWithText(line, path);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case 0x44A:  // WM_VERSIONQUERY
      g_log.Line("version asked=%llu", tvtest::LogBits(wParam));
      return static_cast<LRESULT>(g_version);
    case 0x449: {  // WM_PATHQUERY
      HWND asker = reinterpret_cast<HWND>(wParam);
      LRESULT result = 0;
      if (g_hasFolder && IsWindow(asker)) {
        COPYDATASTRUCT cds{};
        cds.dwData = 4;
        cds.cbData = static_cast<DWORD>((g_folder.size() + 1) * sizeof(wchar_t));
        cds.lpData = g_folder.data();
        result = SendMessageW(asker, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
      }
      g_log.Line("pathquery asker=0x%llX answered=%d result=%lld", tvtest::LogBits(asker),
                 g_hasFolder ? 1 : 0, static_cast<long long>(result));
      return 0;
    }
    case WM_COPYDATA: {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (cds && cds->dwData == 13) {
        LogTransfer(wParam, cds);
        return static_cast<LRESULT>(g_accept);
      }
      char head[64];
      snprintf(head, sizeof head, "copydata code=%llu", cds ? tvtest::LogBits(cds->dwData) : 0ull);
      g_log.LineWithText(head, RecordText(cds));
      return TRUE;
    }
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
  std::wstring cls = L"TqltMWnd4";
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::wstring key = argv[i];
    long long n = 0;
    if (key == L"--class") {
      cls = argv[i + 1];
    } else if (key == L"--version" && tvtest::ParseNumber(argv[i + 1], n)) {
      g_version = n;
    } else if (key == L"--accept" && tvtest::ParseNumber(argv[i + 1], n)) {
      g_accept = n;
    } else if (key == L"--folder") {
      g_folder = argv[i + 1];
      g_hasFolder = true;
    } else {
      return 2;
    }
  }
  if (!g_log.Open(argv[1])) return 3;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = cls.c_str();
  if (!RegisterClassExW(&wc)) return 5;
  HWND hwnd = CreateWindowExW(0, cls.c_str(), L"Companion (test stand-in)", WS_OVERLAPPEDWINDOW,
                              480, 40, 300, 160, nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd) return 6;
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  g_log.Line("ready hwnd=0x%llX pid=%lu", tvtest::LogBits(hwnd), GetCurrentProcessId());
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
