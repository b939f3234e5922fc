/*
 * Reads and sets the texts of another process's windows by sending messages with
 * SendMessageTimeoutW, so each question waits at most kAnswerMs and a hung target gives an empty
 * answer. The system carries the buffers of WM_GETTEXT and WM_SETTEXT across processes, so Ask and
 * SetTextOf pass local memory. Status bar and tooltip messages get no such help, so
 * StatusPanelText and TrayTips go through RemoteMemory. They place their structures and text
 * buffers in the target's memory, write them, send the message and read the result back. Most of
 * the small readers reduce to TextOf on a child found by id or class.
 */
#include "e2e_windows.h"

#include <commctrl.h>

namespace tve2e {

namespace {

// The deadline for each message. With SMTO_ABORTIFHUNG, a hung target ends the wait sooner.
constexpr UINT kAnswerMs = 5000;

// A buffer in the process of a window, for messages that carry pointers.
class RemoteMemory {
 public:
  // Opens the window's process with only the rights to allocate, free, read and write its memory.
  // When the open or the allocation fails, At() stays null and every Read and Write returns false.
  RemoteMemory(HWND window, size_t bytes) : bytes_(bytes) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_)
      at_ = VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteMemory() {
    if (at_) VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  void* At() const { return at_; }
  // The bounds check keeps offset plus size inside the bytes asked for: a 16-byte buffer refuses 8
  // bytes at offset 12.
  bool Write(size_t offset, const void* data, size_t size) {
    return at_ && offset + size <= bytes_ &&
           WriteProcessMemory(process_, static_cast<char*>(at_) + offset, data, size, nullptr);
  }
  bool Read(size_t offset, void* data, size_t size) const {
    return at_ && offset + size <= bytes_ &&
           ReadProcessMemory(process_, static_cast<char*>(at_) + offset, data, size, nullptr);
  }
  // The zero-ended text from `offset` to the end of the buffer at most.
  std::wstring Text(size_t offset) const {
    // Reads every character that fits from offset on, then cuts at the first zero. For example,
    // 4096 * 2 bytes from offset 0 give room for 4096 characters.
    std::wstring text((bytes_ - offset) / sizeof(wchar_t), L'\0');
    if (!Read(offset, text.data(), text.size() * sizeof(wchar_t))) return {};
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
  }

 private:
  size_t bytes_;
  HANDLE process_ = nullptr;
  void* at_ = nullptr;
};

// size is both the capacity given in wParam, in characters with the zero, and the local buffer's
// length. The answered length is not used; the text is cut at its first zero, so 1024 gives at
// most 1023 characters. A null window or no answer gives an empty text.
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

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  // GetGUIThreadInfo answers for the thread that owns the window, which works across processes.
  // The result is null when the thread cannot be asked or nothing there has the focus.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::wstring ChildText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

std::wstring SpinBoxText(HWND spin) {
  return TextOf(FindWindowExW(spin, nullptr, L"Edit", nullptr));
}

void SetSpinBoxText(HWND spin, const std::wstring& text) {
  SetTextOf(FindWindowExW(spin, nullptr, L"Edit", nullptr), text);
}

std::wstring MessageBoxText(HWND box) { return ChildText(box, 0xFFFF); }

// EnumChildWindows visits grandchildren too. The texts of every Static descendant are appended in
// its order, with no separator, and the class is compared without case.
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
  // The length is in the low word of the answer.
  return LOWORD(result);
}

std::wstring StatusPanelText(HWND main, int panel) {
  HWND bar = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr);
  const int length = StatusPanelLength(main, panel);
  // length <= 0 covers both an empty panel and -1 (no bar, or no answer), so no remote buffer is
  // made for either.
  if (!bar || length <= 0) return {};
  // SB_GETTEXT writes the whole text, which may have grown since its length was asked: room
  // for more than a panel ever holds.
  RemoteMemory memory(bar, 4096 * sizeof(wchar_t));
  DWORD_PTR result = 0;
  if (!memory.At() || !SendMessageTimeoutW(bar, SB_GETTEXTW, static_cast<WPARAM>(panel),
                                           reinterpret_cast<LPARAM>(memory.At()),
                                           SMTO_ABORTIFHUNG, kAnswerMs, &result))
    return {};
  // Reads up to the 4096 characters and cuts at the zero that SB_GETTEXTW wrote.
  return memory.Text(0);
}

// The Wine tray window is tried first, then the taskbar's class. Its process id selects the
// tooltips-class top-level windows of that process.
std::vector<std::wstring> TrayTips() {
  // The shell keeps an icon's tip as a tool of a tooltip window of its own process.
  HWND tray = FindWindowW(nullptr, L"Wine System Tray");
  if (!tray) tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  DWORD shell = 0;
  if (!tray || !GetWindowThreadProcessId(tray, &shell)) return {};
  struct Search {
    DWORD pid;
    std::vector<HWND> found;
  } search{shell, {}};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        DWORD pid = 0;
        wchar_t name[32] = {};
        GetWindowThreadProcessId(w, &pid);
        if (pid == s->pid && GetClassNameW(w, name, 32) && _wcsicmp(name, TOOLTIPS_CLASSW) == 0)
          s->found.push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  std::vector<std::wstring> tips;
  constexpr size_t kTextChars = 1024;
  for (HWND tooltip : search.found) {
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(tooltip, TTM_GETTOOLCOUNT, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &count))
      continue;
    // The tool's record, then the room for its text.
    RemoteMemory memory(tooltip, sizeof(TTTOOLINFOW) + kTextChars * sizeof(wchar_t));
    if (!memory.At()) continue;
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(memory.At()) +
                                                  sizeof(TTTOOLINFOW));
    for (WPARAM i = 0; i < count; ++i) {
      TTTOOLINFOW info{};
      info.cbSize = sizeof(info);
      DWORD_PTR ignored = 0;
      // A zeroed record with only cbSize set is placed remotely. TTM_ENUMTOOLSW fills it for tool
      // i, and it is read back so that its fields identify the tool for TTM_GETTEXTW. A failing
      // step skips only this tool.
      if (!memory.Write(0, &info, sizeof(info)) ||
          !SendMessageTimeoutW(tooltip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(memory.At()),
                               SMTO_ABORTIFHUNG, kAnswerMs, &ignored) ||
          !memory.Read(0, &info, sizeof(info)))
        continue;
      // lpszText must be an address in the tooltip's process, because the tooltip writes the text
      // there. It points just after the record.
      info.lpszText = remoteText;
      if (!memory.Write(0, &info, sizeof(info)) ||
          !SendMessageTimeoutW(tooltip, TTM_GETTEXTW, kTextChars,
                               reinterpret_cast<LPARAM>(memory.At()), SMTO_ABORTIFHUNG, kAnswerMs,
                               &ignored))
        continue;
      tips.push_back(memory.Text(sizeof(TTTOOLINFOW)));
    }
  }
  return tips;
}

// Both -1 (no bar, or no answer) and an empty panel count as not recording.
bool IsRecording(HWND main) { return StatusPanelLength(main, 1) > 0; }

}  // namespace tve2e
