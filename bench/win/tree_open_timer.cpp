// Opening a big macro in the real program: writes a file of N actions (a recording of moves,
// clicks, sleeps and window changes), starts tavolix.exe with -load=, and times until the macro
// tree's list view holds every row and has painted; then scrolls to the end and back, selects
// all (Ctrl+A) and toggles the mouse-move filter twice, timing each until the list shows the
// result. The floor is the same start with a macro of one action (FILE with "-1" before its
// extension); the program's private memory after opening either gives the bytes per action.
// Prints the medians of RUNS runs.
//   tvbench_tree.exe RUNS TAVOLIX_EXE FILE N
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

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

// Rows with the default filter and the path option off: every action but the folded moves.
bool WriteMacro(const std::wstring& path, int n) {
  std::string out;
  out.reserve(52 + static_cast<size_t>(n) * 44);
  Put32(out, 1000055);
  Put32(out, 1000031);
  Put32(out, GetSystemMetrics(SM_CMONITORS));
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  Put32(out, left);
  Put32(out, top);
  Put32(out, left + GetSystemMetrics(SM_CXVIRTUALSCREEN));
  Put32(out, top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
  Put32(out, n);
  Put32(out, 100);
  out += std::string("\x01\x01\x00\x01\x01\x00\x00\x00", 8);
  Put32(out, 0);
  out += std::string("\x01\x00\x00\x00", 4);
  uint32_t seed = 1;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    uint32_t r = (seed >> 16) % 100;
    int kind = r < 70 ? 0 : r < 85 ? 3 : r < 97 ? 7 : 8;
    out += static_cast<char>(kind);
    out += std::string(3, '\0');
    Put32(out, 50);
    int x = static_cast<int>(seed % 1500), y = static_cast<int>((seed >> 8) % 900);
    Put32(out, kind == 3 ? 1 : x);
    Put32(out, y);
    Put32(out, x + 3);
    Put32(out, y + 2);
    Put32(out, static_cast<int>(seed % 5));
    Put32(out, 1);
    Put32(out, 0);
    Put32(out, 0);
  }
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(f, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) &&
            written == out.size();
  CloseHandle(f);
  return ok;
}

// Waits until `done` holds, polling; the time it took, or -1.
template <class F>
double Until(F done, double limitMs = 120000) {
  double start = NowMs();
  while (NowMs() - start < limitMs) {
    if (done()) return NowMs() - start;
    Sleep(1);
  }
  return -1;
}

// The program has handled everything sent before this returns.
void Sync(HWND w) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_BLOCK, 120000, &r);
}

// The program opened with a macro, its tree painted.
struct Opened {
  HANDLE process = nullptr;
  HWND main = nullptr;
  HWND list = nullptr;
  double openMs = 0;
};

// Starts the program with -load=FILE and waits until its list view holds rows and has painted.
bool Open(const std::wstring& exe, const std::wstring& file, Opened& out) {
  std::wstring cmd = L"\"" + exe + L"\" \"-load=" + file + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  double start = NowMs();
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return false;
  CloseHandle(pi.hThread);
  out.process = pi.hProcess;
  out.list = nullptr;
  Until([&] {
    out.main = WindowOf(pi.dwProcessId, L"TtvMain");
    if (!out.main) return false;
    HWND host = FindWindowExW(out.main, nullptr, L"TvMacroTree", nullptr);
    out.list = host ? FindWindowExW(host, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
    return out.list && SendMessageW(out.list, LVM_GETITEMCOUNT, 0, 0) > 0;
  });
  if (!out.list) return false;
  Sync(out.list);
  UpdateWindow(out.list);
  Sync(out.list);
  out.openMs = NowMs() - start;
  return true;
}

// The program's private memory in bytes (its working set where the private bytes are not
// reported; 0 when neither can be read).
double PrivateBytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters))
    return 0;
  if (counters.PrivateUsage > 0) return static_cast<double>(counters.PrivateUsage);
  return static_cast<double>(counters.WorkingSetSize);
}

// Closes the program, answering No to the question whether to save.
void Close(Opened& p) {
  if (!p.process) return;
  if (p.main) PostMessageW(p.main, WM_CLOSE, 0, 0);
  Until(
      [&] {
        // The question box: a visible dialog (the settings dialog waits hidden).
        for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box;
             box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
          if (IsWindowVisible(box)) PostMessageW(box, WM_COMMAND, IDNO, 0);
        }
        return WaitForSingleObject(p.process, 0) == WAIT_OBJECT_0;
      },
      60000);
  if (WaitForSingleObject(p.process, 0) != WAIT_OBJECT_0) TerminateProcess(p.process, 1);
  CloseHandle(p.process);
  p = Opened{};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    fwprintf(stderr, L"usage: tvbench_tree RUNS TAVOLIX_EXE FILE N\n");
    return 2;
  }
  int runs = _wtoi(argv[1]);
  std::wstring exe = argv[2], file = argv[3];
  int n = _wtoi(argv[4]);
  const size_t dot = file.find_last_of(L'.');
  std::wstring floorFile =
      dot == std::wstring::npos ? file + L"-1" : file.substr(0, dot) + L"-1" + file.substr(dot);
  if (!WriteMacro(file, n) || !WriteMacro(floorFile, 1)) return 1;
  std::vector<double> open, floor, scroll, selectAll, filterOff, filterOn, bytes, floorBytes;
  int rows = 0;
  for (int run = 0; run < runs; ++run) {
    // The floor first in each run, so that a slow spell of the machine hits both alike.
    Opened small;
    if (!Open(exe, floorFile, small)) {
      Close(small);
      return 1;
    }
    floor.push_back(small.openMs);
    floorBytes.push_back(PrivateBytes(small.process));
    Close(small);

    Opened big;
    if (!Open(exe, file, big)) {
      Close(big);
      return 1;
    }
    open.push_back(big.openMs);
    bytes.push_back(PrivateBytes(big.process));
    HWND main = big.main, list = big.list;
    rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));

    double t = NowMs();
    SendMessageW(list, WM_KEYDOWN, VK_END, 0);
    UpdateWindow(list);
    SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
    UpdateWindow(list);
    Sync(list);
    scroll.push_back(NowMs() - t);

    t = NowMs();
    SendMessageW(main, WM_COMMAND, CommandId(tv::CmdId::EditSelectAllAct), 0);
    UpdateWindow(list);
    Sync(list);
    selectAll.push_back(NowMs() - t);

    for (int k = 0; k < 2; ++k) {
      t = NowMs();
      SendMessageW(main, WM_COMMAND, CommandId(tv::CmdId::ShowMouseMovesAct), 0);
      UpdateWindow(list);
      Sync(list);
      (k == 0 ? filterOff : filterOn).push_back(NowMs() - t);
    }
    Close(big);
  }
  const double perAction = n > 1 && Median(floorBytes) > 0 && Median(bytes) > 0
                               ? (Median(bytes) - Median(floorBytes)) / static_cast<double>(n - 1)
                               : -1;
  wprintf(L"actions: %d, rows: %d, runs: %d (medians)\n", n, rows, runs);
  wprintf(L"open -load= until the tree shows every row: %.0f ms\n", Median(open));
  wprintf(L"the same with a macro of one action:         %.0f ms\n", Median(floor));
  // The goal is for what the file adds: the program's own start under Wine takes longer than
  // the goal by itself on a slow host.
  wprintf(L"what the file adds to the start:             %.0f ms\n", Median(open) - Median(floor));
  wprintf(L"RESULT|file to every row shown (%d actions)|%.0f ms|%.0f ms|what it adds < 500 ms\n",
          n, Median(open), Median(floor));
  wprintf(L"program memory: %.1f MB, with one action %.1f MB: %.1f bytes per action\n",
          Median(bytes) / 1048576.0, Median(floorBytes) / 1048576.0, perAction);
  if (perAction > 0)
    wprintf(L"RESULT|program bytes per action (%d-bit)|%.1f B|-|<= 100 B\n",
            static_cast<int>(sizeof(void*) * 8), perAction);
  wprintf(L"scroll to the end and back (End, Home):     %.0f ms\n", Median(scroll));
  wprintf(L"select all (Ctrl+A):                         %.0f ms\n", Median(selectAll));
  wprintf(L"mouse moves off (SyncRows):                  %.0f ms\n", Median(filterOff));
  wprintf(L"mouse moves on (SyncRows):                   %.0f ms\n", Median(filterOn));
  fflush(stdout);
  return 0;
}
