// The whole program recording a gaming mouse: moves the pointer 1000 times a second for a while
// through SendInput (as the user's mouse, without the playback marker) and measures the CPU
// time a process spends on it against the wall time:
//   1. the floor: a window program that only sets the hook library on its window and takes
//      its messages (tvbench_hookfloor.exe), which is what Wine costs for the low-level hook
//      and the posted messages;
//   2. tavolix.exe recording (started with -record -minimized; stopped and ended by a second
//      start with -stop -exit), its user-interface and hook threads together.
//   tvbench_record.exe TAVOLIX_EXE [SECONDS] [RATE] [RADIUS] [ROUNDS]
// The pointer runs in circles of RADIUS pixels (300) at about 2000 px/s.
#include <windows.h>
// windows.h first
#include <commctrl.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "bench_support.h"

namespace {

using tvbench::NowMs;
using tvbench::WindowOf;

double CpuMs(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  auto ms = [](const FILETIME& f) {
    return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) |
                               f.dwLowDateTime) /
           10000.0;
  };
  return ms(kernel) + ms(user);
}

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// The floor program (hook_floor.cpp) shows this window once its hook is set.
constexpr wchar_t kFloorClass[] = L"TvBenchHookOnly";

// --- the measurement ------------------------------------------------------------------------

HWND WaitForWindowOf(DWORD pid, const wchar_t* cls, bool (*ready)(HWND)) {
  HWND found = nullptr;
  const double begin = NowMs();
  while (NowMs() - begin < 60000) {
    if (!found) found = WindowOf(pid, cls, false);
    if (found && ready(found)) return found;
    Sleep(20);
  }
  return nullptr;
}

// While recording, panel 1 of the status bar says so.
bool TavolixRecording(HWND main) {
  HWND bar = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr);
  DWORD_PTR r = 0;
  return bar && SendMessageTimeoutW(bar, SB_GETTEXTLENGTHW, 1, 0, SMTO_ABORTIFHUNG, 5000, &r) &&
         LOWORD(r) > 0;
}

bool FloorHooked(HWND hwnd) {
  wchar_t title[16] = {};
  GetWindowTextW(hwnd, title, 16);
  return wcscmp(title, L"hooked") == 0;
}

bool Start(const std::wstring& exe, const std::wstring& args, PROCESS_INFORMATION& pi) {
  std::wstring commandLine = L"\"" + exe + L"\" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  return CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi) != FALSE;
}

LONG Normalise(LONG value, LONG origin, LONG extent) {
  return static_cast<LONG>((static_cast<long long>(value - origin) * 65536 + extent - 1) / extent);
}

void MoveTo(LONG x, LONG y) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx =
      Normalise(x, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN));
  in.mi.dy =
      Normalise(y, GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  SendInput(1, &in, sizeof in);
}

// Waits until the process has stopped using the CPU (its queue is worked off); how long after
// the call that took.
double Drain(HANDLE process) {
  const double start = NowMs();
  double last = CpuMs(process);
  double lastBusy = start;
  while (NowMs() - lastBusy < 300 && NowMs() - start < 30000) {
    Sleep(50);
    const double cpu = CpuMs(process);
    if (cpu - last >= 2.0) lastBusy = NowMs();
    last = cpu;
  }
  return lastBusy - start;
}

struct Result {
  long events = 0;
  double streamMs = 0, drainMs = 0, cpuMs = 0, idlePercent = 0;
};

Result Measure(HANDLE process, double seconds, int rate, double radius) {
  Result r;
  // Nothing happening: the floor of the floor (timers, the status bar clock).
  Sleep(500);
  double cpu0 = CpuMs(process);
  double t0 = NowMs();
  Sleep(2000);
  r.idlePercent = (CpuMs(process) - cpu0) / (NowMs() - t0) * 100.0;

  const LONG cx = GetSystemMetrics(SM_CXSCREEN) / 2, cy = GetSystemMetrics(SM_CYSCREEN) / 2;
  const long total = static_cast<long>(seconds * rate);
  const double speed = 2000.0 / radius;  // radians per second for about 2000 px/s
  cpu0 = CpuMs(process);
  t0 = NowMs();
  while (r.events < total) {
    const long due = std::min(total, static_cast<long>((NowMs() - t0) * rate / 1000.0) + 1);
    for (; r.events < due; ++r.events) {
      const double t = static_cast<double>(r.events) / rate;
      MoveTo(cx + static_cast<LONG>(std::lround(radius * std::cos(t * speed))),
             cy + static_cast<LONG>(std::lround(radius * std::sin(t * speed))));
    }
    Sleep(1);
  }
  r.streamMs = NowMs() - t0;
  r.drainMs = Drain(process);
  r.cpuMs = CpuMs(process) - cpu0;
  return r;
}

void Print(const char* name, const Result& r) {
  printf("%-22s %7ld %8.0f %9.0f %10.0f %8.1f%% %11.1f %8.1f%%\n", name, r.events, r.streamMs,
         r.drainMs, r.cpuMs, r.cpuMs / r.streamMs * 100.0, r.cpuMs * 1000.0 / r.events,
         r.idlePercent);
}

// The floor process; its result, or nothing when it failed.
std::optional<Result> MeasureFloor(double seconds, int rate, double radius) {
  PROCESS_INFORMATION floor{};
  if (!Start(OwnFolder() + L"tvbench_hookfloor.exe", L"", floor)) return std::nullopt;
  CloseHandle(floor.hThread);
  HWND window = WaitForWindowOf(floor.dwProcessId, kFloorClass, FloorHooked);
  std::optional<Result> result;
  if (window) {
    result = Measure(floor.hProcess, seconds, rate, radius);
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else {
    fwprintf(stderr, L"the floor program did not set the hook\n");
  }
  if (WaitForSingleObject(floor.hProcess, 30000) != WAIT_OBJECT_0)
    TerminateProcess(floor.hProcess, 1);
  CloseHandle(floor.hProcess);
  return result;
}

// tavolix.exe recording; its result and the rows the recording made, or nothing.
std::optional<Result> MeasureRecording(const std::wstring& exe, double seconds, int rate,
                                       double radius, std::wstring& rows) {
  PROCESS_INFORMATION pi{};
  if (!Start(exe, L"-record -minimized", pi)) return std::nullopt;
  CloseHandle(pi.hThread);
  HWND main = WaitForWindowOf(pi.dwProcessId, L"TtvMain", TavolixRecording);
  if (!main) {
    fwprintf(stderr, L"the recording did not start\n");
    TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    return std::nullopt;
  }
  const Result result = Measure(pi.hProcess, seconds, rate, radius);
  // Panel 0 counts the tree's rows (a mouse path is one row).
  wchar_t text[128] = {};
  if (HWND bar = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr))
    SendMessageTimeoutW(bar, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, nullptr);
  rows = text;
  // A second start stops the recording and, with -exit, ends the program without questions.
  PROCESS_INFORMATION stop{};
  if (Start(exe, L"-stop -exit", stop)) {
    CloseHandle(stop.hThread);
    WaitForSingleObject(stop.hProcess, 30000);
    CloseHandle(stop.hProcess);
  }
  if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 1);
    fwprintf(stderr, L"the program did not end after -stop -exit\n");
  }
  CloseHandle(pi.hProcess);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fwprintf(stderr, L"usage: tvbench_record TAVOLIX_EXE [SECONDS] [RATE] [RADIUS] [ROUNDS]\n");
    return 2;
  }
  const std::wstring exe = argv[1];
  const double seconds = argc > 2 ? _wtof(argv[2]) : 10.0;
  const int rate = argc > 3 ? _wtoi(argv[3]) : 1000;
  const double radius = argc > 4 ? _wtof(argv[4]) : 300.0;
  const int rounds = argc > 5 ? std::max(1, _wtoi(argv[5])) : 2;
  timeBeginPeriod(1);
  printf(
      "A %d events/s mouse stream (circles of %.0f px at about 2000 px/s) under Wine; CPU of\n"
      "the receiving process while streaming and until its queue is worked off. The two take\n"
      "turns, so that a busy spell of the machine hits both alike.\n",
      rate, radius);
  printf("%-22s %7s %8s %9s %10s %9s %11s %9s\n", "process", "events", "ms", "drain ms", "CPU ms",
         "CPU", "us/event", "idle CPU");
  double floorUs = 0, recordingUs = 0;
  int measured = 0;
  std::wstring rows;
  for (int round = 0; round < rounds; ++round) {
    const auto floor = MeasureFloor(seconds, rate, radius);
    const auto recording = MeasureRecording(exe, seconds, rate, radius, rows);
    if (!floor || !recording) return 1;
    Print("hook library alone", *floor);
    Print("tavolix recording", *recording);
    floorUs += floor->cpuMs * 1000.0 / floor->events;
    recordingUs += recording->cpuMs * 1000.0 / recording->events;
    ++measured;
  }
  timeEndPeriod(1);
  printf("rows in the tree after the stream: %ls\n", rows.c_str());
  printf(
      "mean CPU per event: hook library alone %.1f us, tavolix recording %.1f us (the interval\n"
      "is %.0f us)\n",
      floorUs / measured, recordingUs / measured, 1'000'000.0 / rate);
  return 0;
}
