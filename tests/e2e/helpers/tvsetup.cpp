// Test helper: stands in for a downloaded setup program. Writes its command line to a log next
// to itself ("<its own path>.log") and ends; tests copy it where a download would be.
//   TavolixSetup.exe [ARGS...]
// Log lines:
//   started pid=N program=0|1 size=N text=<the arguments after the program name, as given>
//   (program=1: the main program's single-instance mutex still existed when it started; size:
//   of its own file, which tells copies with different bytes appended apart)
#include <windows.h>

#include <string>

#include "helper_common.h"

int wmain(int, wchar_t**) {
  wchar_t self[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  tvtest::EventLog log(std::wstring(self) + L".log");
  // The arguments as the starter wrote them: the command line after the program name.
  const wchar_t* p = GetCommandLineW();
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"Tavolix");
  if (mutex) CloseHandle(mutex);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(self, GetFileExInfoStandard, &data);
  char head[96];
  snprintf(head, sizeof head, "started pid=%lu program=%d size=%lu", GetCurrentProcessId(),
           mutex ? 1 : 0, data.nFileSizeLow);
  log.LineWithText(head, p);
  return 0;
}
