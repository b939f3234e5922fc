#pragma once
// Small helpers that the Win32 tests share.
#include <windows.h>

#include <string>

namespace tv::testing {

// A window's text (up to 511 characters).
inline std::wstring WindowText(HWND hwnd) {
  wchar_t buffer[512] = {};
  GetWindowTextW(hwnd, buffer, 512);
  return buffer;
}

// A main window posts WM_QUIT when it is destroyed; the next test's message loop must not see it.
inline void DrainQuitMessage() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace tv::testing
