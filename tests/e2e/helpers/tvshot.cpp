// Test tool: saves a window (or the whole screen) as a PNG.
//   tvshot.exe OUT.png [CLASS [TITLE_PART]] [--wait SECONDS] [--settle MS] [--menu KEY]
//              [--around PX] [--close]
// Waits for a visible top-level window of that class (and with that text in its title), brings
// it to the front, lets it settle (700 ms, or MS: time for steps sent to it meanwhile), with
// --menu opens the menu bar entry whose accelerator is KEY, captures it
// from the screen (with --around, PX pixels of the screen around it too, to show what a small
// window points at), and with --close sends it WM_CLOSE afterwards.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "png_writer.h"

namespace {

struct Search {
  std::wstring cls, title;
  HWND found = nullptr;
};

BOOL CALLBACK EnumProc(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  if (!IsWindowVisible(hwnd)) return TRUE;
  wchar_t buf[512];
  if (!s->cls.empty()) {
    GetClassNameW(hwnd, buf, 512);
    if (s->cls != buf) return TRUE;
  }
  if (!s->title.empty()) {
    GetWindowTextW(hwnd, buf, 512);
    if (!wcsstr(buf, s->title.c_str())) return TRUE;
  }
  s->found = hwnd;
  return FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fwprintf(stderr, L"usage: tvshot OUT.png [CLASS [TITLE]] [--wait S] [--close]\n");
    return 2;
  }
  SetProcessDPIAware();
  std::wstring out = argv[1];
  Search s;
  int waitSeconds = 20;
  bool close = false;
  wchar_t menuKey = 0;
  int around = 0;
  DWORD settleMs = 700;
  std::vector<std::wstring> positional;
  for (int i = 2; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a == L"--wait" && i + 1 < argc) {
      waitSeconds = _wtoi(argv[++i]);
    } else if (a == L"--settle" && i + 1 < argc) {
      settleMs = static_cast<DWORD>(_wtoi(argv[++i]));
    } else if (a == L"--menu" && i + 1 < argc) {
      menuKey = argv[++i][0];
    } else if (a == L"--around" && i + 1 < argc) {
      around = _wtoi(argv[++i]);
    } else if (a == L"--close") {
      close = true;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() > 0) s.cls = positional[0];
  if (positional.size() > 1) s.title = positional[1];

  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND hwnd = nullptr;
  if (!s.cls.empty() || !s.title.empty()) {
    DWORD deadline = GetTickCount() + waitSeconds * 1000;
    while (!s.found && GetTickCount() < deadline) {
      EnumWindows(EnumProc, reinterpret_cast<LPARAM>(&s));
      if (!s.found) Sleep(100);
    }
    hwnd = s.found;
    if (!hwnd) {
      fwprintf(stderr, L"tvshot: window not found\n");
      return 1;
    }
    SetForegroundWindow(hwnd);
    Sleep(settleMs);  // let it paint after coming to the front
    if (menuKey) {
      PostMessageW(hwnd, WM_SYSCOMMAND, SC_KEYMENU, menuKey);
      Sleep(700);  // the drop-down lies inside the window's rectangle
    }
    GetWindowRect(hwnd, &r);
    if (around > 0) {
      RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                  GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                  GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
      InflateRect(&r, around, around);
      IntersectRect(&r, &r, &screen);
    }
  }
  int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
  GdiFlush();
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  auto* px = static_cast<const uint8_t*>(bits);
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    rgb[i * 3] = px[i * 4 + 2];
    rgb[i * 3 + 1] = px[i * 4 + 1];
    rgb[i * 3 + 2] = px[i * 4];
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  bool ok = tvtest::WritePng(out, w, h, rgb);
  if (menuKey && hwnd) PostMessageW(hwnd, WM_CANCELMODE, 0, 0);
  if (close && hwnd) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  return ok ? 0 : 1;
}
