// Opening the program's dialogs from another process: the About box (the floor: a small dialog
// without a hotkey box), Settings (three hotkey boxes) and the key dialog (one), and two action
// dialogs without one (wheel and sleep) for comparison. Starts
// tavolix.exe on a one-action macro, opens each dialog by its command in turn, RUNS times, and
// times from the command until the dialog is shown and answers messages; Cancel closes it.
// Prints the medians and each one's ratio to the About box, and each one's first opening (which
// also loads what it needs; the settings dialog is made ahead once the program is idle).
//   tvbench_dialogs.exe RUNS TAVOLIX_EXE FILE
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"

#include "bench_support.h"

namespace {

using tvbench::Median;
using tvbench::NowMs;
using tvbench::Put32;
using tvbench::WindowOf;

// TtvMain's menu items carry the command list's ids from here on.
constexpr UINT kCommandIdBase = 1000;
UINT CommandId(tv::CmdId id) { return kCommandIdBase + static_cast<UINT>(id); }

// A macro of one sleep, so that the insert commands have a row to insert after.
bool WriteMacro(const std::wstring& path) {
  std::string out;
  Put32(out, 1000055);
  Put32(out, 1000031);
  Put32(out, GetSystemMetrics(SM_CMONITORS));
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  Put32(out, left);
  Put32(out, top);
  Put32(out, left + GetSystemMetrics(SM_CXVIRTUALSCREEN));
  Put32(out, top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
  Put32(out, 1);
  Put32(out, 100);
  out += std::string("\x01\x01\x00\x01\x01\x00\x00\x00", 8);
  Put32(out, 0);
  out += std::string("\x01\x00\x00\x00", 4);
  out += std::string("\x07\x00\x00\x00", 4);  // a sleep
  for (int32_t v : {300, 300, 0, 0, 0, 0, 1, 0, 0}) Put32(out, v);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) &&
                  written == out.size();
  CloseHandle(f);
  return ok;
}

// Waits until `done` holds, polling; false when it did not within the limit.
template <class F>
bool Until(F done, double limitMs = 120000) {
  const double start = NowMs();
  while (NowMs() - start < limitMs) {
    if (done()) return true;
    Sleep(1);
  }
  return false;
}

// The window's thread has handled everything sent before this returns.
void Sync(HWND w) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_BLOCK, 120000, &r);
}

struct Dialog {
  const char* name;
  tv::CmdId command;
  std::vector<double> open;
  double first = -1;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    fwprintf(stderr, L"usage: tvbench_dialogs RUNS TAVOLIX_EXE FILE\n");
    return 2;
  }
  const int runs = std::max(1, _wtoi(argv[1]));
  const std::wstring exe = argv[2], file = argv[3];
  if (!WriteMacro(file)) return 1;
  std::wstring cmd = L"\"" + exe + L"\" \"-load=" + file + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return 1;
  }
  CloseHandle(pi.hThread);
  const DWORD pid = pi.dwProcessId;
  HWND main = nullptr;
  Until([&] { return (main = WindowOf(pid, L"TtvMain")) != nullptr; });
  HWND host = main ? FindWindowExW(main, nullptr, L"TvMacroTree", nullptr) : nullptr;
  HWND list = host ? FindWindowExW(host, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
  if (!list) {
    fwprintf(stderr, L"tvbench_dialogs: the program did not come up\n");
    TerminateProcess(pi.hProcess, 1);
    return 1;
  }
  Sync(main);
  SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);  // the row to insert after
  Sync(main);
  // The program as a user finds it: up, and idle for a moment.
  Sleep(1000);
  Sync(main);

  // The last two have no hotkey box: what an action dialog costs without one.
  Dialog dialogs[] = {{"About box", tv::CmdId::AboutAct, {}},
                      {"Settings", tv::CmdId::SettingsAct, {}},
                      {"Insert key", tv::CmdId::InsertKeyAct, {}},
                      {"Insert wheel", tv::CmdId::InsertWheelAct, {}},
                      {"Insert sleep", tv::CmdId::InsertSleepAct, {}}};
  bool failed = false;
  // The first round is not counted: it also pays for loading what each dialog needs.
  for (int run = 0; run <= runs && !failed; ++run) {
    for (Dialog& d : dialogs) {
      const double start = NowMs();
      PostMessageW(main, WM_COMMAND, CommandId(d.command), 0);
      HWND dialog = nullptr;
      if (!Until([&] { return (dialog = WindowOf(pid, L"#32770")) != nullptr; })) {
        fprintf(stderr, "tvbench_dialogs: %s did not open\n", d.name);
        failed = true;
        break;
      }
      Sync(dialog);
      if (run > 0)
        d.open.push_back(NowMs() - start);
      else
        d.first = NowMs() - start;
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      // Gone, or hidden until its next use (the settings dialog).
      Until([&] { return !IsWindowVisible(dialog); });
      Sync(main);
    }
  }
  PostMessageW(main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  if (failed) return 1;

  printf("Command -> dialog shown and answering, from another process (median of %d runs)\n",
         runs);
  printf("%-12s %10s %16s %10s\n", "dialog", "open ms", "x the About box", "first ms");
  const double floor = Median(dialogs[0].open);
  bool withinGoal = true;
  for (const Dialog& d : dialogs) {
    const double ms = Median(d.open);
    const double ratio = floor > 0 ? ms / floor : 0;
    printf("%-12s %10.1f %16.2f %10.1f\n", d.name, ms, ratio, d.first);
    if ((&d == &dialogs[1] || &d == &dialogs[2]) && ratio > 2.0) withinGoal = false;
  }
  printf("goal: Settings and the key dialog within 2x the About box: %s\n",
         withinGoal ? "met" : "NOT met");
  return 0;
}
