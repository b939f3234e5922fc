#pragma once
// Small helpers that the Win32 tests share.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "e2e_documents.h"
#include "e2e_support.h"
#include "macro/macro_file.h"
#include "platform/memory_file_system.h"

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

// A macro of one sleep of `ms` (it sends no input into the test's desktop), written into the
// folder as `name`; its full path, or "" when it could not be written.
inline std::wstring WriteSleepMacro(const tve2e::TempFolder& folder, int32_t ms = 30,
                                    const std::wstring& name = L"sleep.tvx") {
  tve2e::Actions actions;
  tve2e::AddSleep(actions, ms);
  if (!folder.Write(name, tve2e::MacroFileBytes(tve2e::DesktopHeader(), actions))) return {};
  return folder.File(name);
}

}  // namespace tv::testing
