#pragma once
// Small helpers that the Win32 tests share.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
// folder as sleep.tvx; its full path.
inline std::wstring WriteSleepMacro(const tve2e::TempFolder& folder, int32_t ms = 30) {
  MacroFileHeader header;
  header.writerVersion = 1000055;
  header.desktop = {GetSystemMetrics(SM_CMONITORS), GetSystemMetrics(SM_XVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  std::vector<std::unique_ptr<TMacroAction>> actions;
  actions.push_back(std::make_unique<TMacroAction>(atSleep));
  actions.back()->fDelay = actions.back()->fParam1 = ms;
  MemoryFileSystem fs;
  fs.AddFolder(u"m:");
  auto out = fs.CreateReplacing(u"m:\\sleep.tvx");
  WriteMacroFile(*out, header, actions);
  out->Commit();
  const auto* bytes = fs.File(u"m:\\sleep.tvx");
  if (!bytes || !folder.Write(L"sleep.tvx", std::string(bytes->begin(), bytes->end()))) return {};
  return folder.File(L"sleep.tvx");
}

}  // namespace tv::testing
