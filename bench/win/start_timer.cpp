// Whole-process start-up timing: starts a program, waits until its window of the given class is
// visible, closes that window and waits for the process to end. Runs the programs in turn (so
// that a slow spell of the machine hits all of them alike) and prints the medians.
//   tvbench_start.exe RUNS NAME EXE CLASS [NAME EXE CLASS]...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using tvbench::Median;
using tvbench::NowMs;
using tvbench::WindowOf;

struct Program {
  std::wstring name, exe, windowClass;
  std::vector<double> shown, closing, total;
};

// One run; false when the window did not appear or the process did not end in time.
bool RunOnce(Program& p) {
  std::wstring commandLine = L"\"" + p.exe + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const double start = NowMs();
  if (!CreateProcessW(p.exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  HWND found = nullptr;
  double shown = 0;
  while (NowMs() - start < 60000) {
    found = WindowOf(pi.dwProcessId, p.windowClass.c_str());
    if (found || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
    Sleep(1);
  }
  bool ok = found != nullptr;
  if (ok) {
    shown = NowMs();
    PostMessageW(found, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 10000);
    ok = false;
  }
  const double end = NowMs();
  CloseHandle(pi.hProcess);
  if (ok) {
    p.shown.push_back(shown - start);
    p.closing.push_back(end - shown);
    p.total.push_back(end - start);
  }
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    fwprintf(stderr, L"usage: tvbench_start RUNS NAME EXE CLASS [NAME EXE CLASS]...\n");
    return 2;
  }
  const int runs = std::max(1, _wtoi(argv[1]));
  std::vector<Program> programs;
  for (int i = 2; i + 2 < argc; i += 3) {
    Program p;
    p.name = argv[i];
    p.exe = argv[i + 1];
    p.windowClass = argv[i + 2];
    programs.push_back(p);
  }

  // One unmeasured run each: the first start of a program also pays for loading it from disk.
  for (auto& p : programs) {
    if (!RunOnce(p)) {
      fwprintf(stderr, L"%ls: the window did not appear\n", p.name.c_str());
      return 1;
    }
    p.shown.clear();
    p.closing.clear();
    p.total.clear();
  }
  for (int r = 0; r < runs; ++r) {
    for (auto& p : programs) {
      if (!RunOnce(p)) {
        fwprintf(stderr, L"%ls: run %d failed\n", p.name.c_str(), r + 1);
        return 1;
      }
    }
  }
  printf(
      "Whole process under Wine, start -> window shown -> closed -> exited (median of %d runs)\n",
      runs);
  printf("%-16s %12s %16s %12s\n", "program", "shown ms", "close->exit ms", "total ms");
  for (const auto& p : programs) {
    std::string name(p.name.begin(), p.name.end());
    printf("%-16s %12.1f %16.1f %12.1f\n", name.c_str(), Median(p.shown, 0), Median(p.closing, 0),
           Median(p.total, 0));
  }
  for (size_t i = 1; i < programs.size(); ++i) {
    std::string a(programs[i].name.begin(), programs[i].name.end());
    std::string b(programs[0].name.begin(), programs[0].name.end());
    printf("ratio %s / %s: %.2f\n", a.c_str(), b.c_str(),
           Median(programs[i].total, 0) / Median(programs[0].total, 0));
    // For the summary table: figure, value, floor, goal.
    printf("RESULT|start-up to shown and exit|%.1f ms|%.1f ms|1.15\n", Median(programs[i].total, 0),
           Median(programs[0].total, 0));
  }
  return 0;
}
