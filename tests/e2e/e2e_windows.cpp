#include "e2e_windows.h"

#include <commctrl.h>

namespace tve2e {

namespace {

constexpr UINT kAnswerMs = 5000;

std::wstring Ask(HWND window, UINT message, WPARAM size) {
  std::wstring text(size, L'\0');
  DWORD_PTR length = 0;
  if (!window || !SendMessageTimeoutW(window, message, size, reinterpret_cast<LPARAM>(text.data()),
                                      SMTO_ABORTIFHUNG, kAnswerMs, &length))
    return {};
  text.resize(wcsnlen(text.c_str(), size));
  return text;
}

}  // namespace

std::wstring TextOf(HWND window) { return Ask(window, WM_GETTEXT, 1024); }

void SetTextOf(HWND window, const std::wstring& text) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                      SMTO_ABORTIFHUNG, kAnswerMs, &ignored);
}

std::wstring ChildText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

std::wstring SpinBoxText(HWND spin) {
  return TextOf(FindWindowExW(spin, nullptr, L"Edit", nullptr));
}

void SetSpinBoxText(HWND spin, const std::wstring& text) {
  SetTextOf(FindWindowExW(spin, nullptr, L"Edit", nullptr), text);
}

std::wstring MessageBoxText(HWND box) { return ChildText(box, 0xFFFF); }

std::wstring StaticTexts(HWND window) {
  std::wstring text;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM lp) -> BOOL {
        wchar_t cls[64] = {};
        GetClassNameW(child, cls, 64);
        if (_wcsicmp(cls, L"Static") == 0) *reinterpret_cast<std::wstring*>(lp) += TextOf(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

int StatusPanelLength(HWND main, int panel) {
  HWND bar = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr);
  DWORD_PTR result = 0;
  if (!bar || !SendMessageTimeoutW(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(panel), 0,
                                   SMTO_ABORTIFHUNG, kAnswerMs, &result))
    return -1;
  return LOWORD(result);
}

std::wstring StatusPanelText(HWND main, int panel) {
  HWND bar = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr);
  const int length = StatusPanelLength(main, panel);
  if (!bar || length <= 0) return {};
  DWORD pid = 0;
  GetWindowThreadProcessId(bar, &pid);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return {};
  // SB_GETTEXT writes the whole text, which may have grown since its length was asked: room
  // for more than a panel ever holds.
  constexpr size_t kChars = 4096;
  const size_t bytes = kChars * sizeof(wchar_t);
  void* buffer = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  std::wstring text;
  DWORD_PTR result = 0;
  if (buffer && SendMessageTimeoutW(bar, SB_GETTEXTW, static_cast<WPARAM>(panel),
                                    reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, kAnswerMs,
                                    &result)) {
    std::wstring read(kChars, L'\0');
    if (ReadProcessMemory(process, buffer, read.data(), bytes, nullptr))
      text.assign(read.c_str(), wcsnlen(read.c_str(), read.size()));
  }
  if (buffer) VirtualFreeEx(process, buffer, 0, MEM_RELEASE);
  CloseHandle(process);
  return text;
}

bool IsRecording(HWND main) { return StatusPanelLength(main, 1) > 0; }

}  // namespace tve2e
