// Playback fidelity and cost under Wine, measured against the target window that logs every
// mouse event with a QueryPerformanceCounter time:
//  1. timing: a macro of 200 clicks 50 ms apart at speed 100, played with -run= -exit; how far
//     each click arrived from its place in the schedule (counted from the first click), and the
//     whole run against the scheduled sum;
//  2. cost: the processor time the program (and the wineserver) used while the macro slept for
//     ten seconds, read from /proc through Wine's Z: drive.
//   tvbench_play.exe BIN_FOLDER
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "macro/macro_file.h"
#include "platform/memory_file_system.h"

namespace {

constexpr uintptr_t kPlaybackMarker = 0x54764D50;
std::wstring g_bin;
std::wstring g_temp;

std::wstring TempFolder() {
  wchar_t buf[MAX_PATH];
  GetTempPathW(MAX_PATH, buf);
  std::wstring folder = std::wstring(buf) + L"tvbench-play-" + std::to_wstring(GetTickCount());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\";
}

bool WriteMacro(const std::wstring& path,
                const std::vector<std::unique_ptr<tv::TMacroAction>>& actions) {
  tv::MacroFileHeader header;
  header.writerVersion = 1000055;
  header.desktop = {GetSystemMetrics(SM_CMONITORS), GetSystemMetrics(SM_XVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  tv::MemoryFileSystem fs;
  fs.AddFolder(u"m:");
  auto out = fs.CreateReplacing(u"m:\\x.tvx");
  tv::WriteMacroFile(*out, header, actions);
  out->Commit();
  const auto* bytes = fs.File(u"m:\\x.tvx");
  std::ofstream file(std::filesystem::path(path), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes->data()),
             static_cast<std::streamsize>(bytes->size()));
  return static_cast<bool>(file);
}

std::unique_ptr<tv::TMacroAction> Click(int x, int y, int delay) {
  auto a = std::make_unique<tv::TMacroAction>(tv::atClick);
  a->fParam1 = 1;
  a->fParam3 = x;
  a->fParam4 = y;
  a->fDelay = delay;
  return a;
}

struct Proc {
  HANDLE process = nullptr;
  DWORD pid = 0;
  bool Start(const std::wstring& exe, const std::wstring& args) {
    std::wstring line = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
      return false;
    CloseHandle(pi.hThread);
    process = pi.hProcess;
    pid = pi.dwProcessId;
    return true;
  }
  bool WaitExit(DWORD ms) { return WaitForSingleObject(process, ms) == WAIT_OBJECT_0; }
  ~Proc() {
    if (process) {
      if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) TerminateProcess(process, 1);
      CloseHandle(process);
    }
  }
};

// The target's log: every "down" line's time (microseconds) for clicks carrying the marker.
std::vector<long long> ClickTimes(const std::wstring& log) {
  std::ifstream in{std::filesystem::path(log)};
  std::vector<long long> times;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("down ", 0) != 0) continue;
    long long t = 0;
    unsigned long extra = 0;
    const auto tp = line.find(" t="), ep = line.find(" extra=");
    if (tp == std::string::npos || ep == std::string::npos) continue;
    t = std::stoll(line.substr(tp + 3));
    extra = std::stoul(line.substr(ep + 7), nullptr, 16);
    if (extra == kPlaybackMarker) times.push_back(t);
  }
  return times;
}

bool LogHasLine(const std::wstring& log, const std::string& prefix) {
  std::ifstream in{std::filesystem::path(log)};
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The Linux process whose command line holds `token` (Wine shows the Windows command line
// there), or whose name is the wineserver of this prefix.
std::optional<int> FindUnixProcess(const std::string& token, bool wineserver) {
  std::string prefix;
  if (wineserver) {
    char buf[1024];
    if (GetEnvironmentVariableA("WINEPREFIX", buf, sizeof buf)) prefix = buf;
  }
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW(L"Z:\\proc\\*", &fd);
  if (find == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<int> found;
  do {
    if (fd.cFileName[0] < L'0' || fd.cFileName[0] > L'9') continue;
    const std::wstring dir = std::wstring(L"Z:\\proc\\") + fd.cFileName;
    const std::string cmd = ReadAll(dir + L"\\cmdline");
    if (wineserver) {
      if (cmd.find("wineserver") == std::string::npos) continue;
      const std::string env = ReadAll(dir + L"\\environ");
      if (!prefix.empty() && env.find("WINEPREFIX=" + prefix) == std::string::npos) continue;
    } else if (cmd.find(token) == std::string::npos) {
      continue;
    }
    found = _wtoi(fd.cFileName);
    break;
  } while (FindNextFileW(find, &fd));
  FindClose(find);
  return found;
}

// utime + stime of a Linux process, in clock ticks (1/100 s); -1 when it cannot be read.
long long CpuTicks(const std::optional<int>& pid) {
  if (!pid) return -1;
  const std::string stat = ReadAll(L"Z:\\proc\\" + std::to_wstring(*pid) + L"\\stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stoll(f);
    if (i == 15) stime = std::stoll(f);
  }
  return utime + stime;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * v.size()));
  return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

int TimingRun(const wchar_t* extraArgs, const char* label) {
  const std::wstring log = g_temp + L"timing-target.log";
  Proc target;
  if (!target.Start(g_bin + L"tvtarget.exe", L"\"" + log + L"\" --topmost")) return 1;
  for (int i = 0; i < 300 && !LogHasLine(log, "ready"); ++i) Sleep(100);

  constexpr int kClicks = 200, kGapMs = 50;
  std::vector<std::unique_ptr<tv::TMacroAction>> actions;
  for (int i = 0; i < kClicks; ++i)
    actions.push_back(Click(100 + (i % 20) * 40, 100 + (i / 20) * 40, kGapMs));
  const std::wstring file = g_temp + L"timing.tvx";
  WriteMacro(file, actions);
  Proc app;
  if (!app.Start(g_bin + L"tavolix.exe", L"\"-run=" + file + L"\" -exit " + extraArgs) ||
      !app.WaitExit(120000)) {
    std::printf("timing: the program did not play to its end\n");
    return 1;
  }
  PostMessageW(FindWindowW(L"TvTarget", nullptr), WM_CLOSE, 0, 0);
  target.WaitExit(10000);

  const std::vector<long long> t = ClickTimes(log);
  if (t.size() != static_cast<size_t>(kClicks)) {
    std::printf("timing: %zu of %d clicks arrived\n", t.size(), kClicks);
    return 1;
  }
  // Click i is due (i + 1) * 50 ms after the run started. When that was in the target's clock
  // is not known: the schedule is placed where it fits the arrivals best (the median offset),
  // which leaves out the constant delay of the input's way to the target. Anchored on the first
  // click instead, that click's own lateness would show in every other one.
  std::vector<double> offsets;
  for (int i = 0; i < kClicks; ++i)
    offsets.push_back(t[i] / 1000.0 - static_cast<double>(i) * kGapMs);
  const double anchor = Percentile(offsets, 50);
  std::vector<double> off, fromFirst;
  for (int i = 0; i < kClicks; ++i) off.push_back(std::fabs(offsets[i] - anchor));
  for (int i = 1; i < kClicks; ++i) fromFirst.push_back(std::fabs(offsets[i] - offsets[0]));
  if (GetEnvironmentVariableW(L"TVBENCH_VERBOSE", nullptr, 0)) {
    for (int i = 0; i < kClicks; ++i) std::printf("%d:%+.2f ", i, offsets[i] - anchor);
    std::printf("\n");
  }
  const double total = (t[kClicks - 1] - t[0]) / 1000.0;
  const double scheduled = (kClicks - 1) * kGapMs;
  std::printf(
      "Click timing, %s: %d clicks %d ms apart at speed 100, arrival at the target against the "
      "schedule\n",
      label, kClicks, kGapMs);
  std::printf("  median %.3f ms, p99 %.3f ms, max %.3f ms\n", Percentile(off, 50),
              Percentile(off, 99), Percentile(off, 100));
  std::printf("  (anchored on the first click: median %.3f ms, p99 %.3f ms)\n",
              Percentile(fromFirst, 50), Percentile(fromFirst, 99));
  std::printf("  first to last click %.1f ms against %.0f ms scheduled (%+.3f%%)\n", total,
              scheduled, (total - scheduled) * 100.0 / scheduled);
  return 0;
}

int CpuRun() {
  const std::wstring log = g_temp + L"cpu-target.log";
  Proc target;
  if (!target.Start(g_bin + L"tvtarget.exe", L"\"" + log + L"\" --topmost")) return 1;
  for (int i = 0; i < 300 && !LogHasLine(log, "ready"); ++i) Sleep(100);

  std::vector<std::unique_ptr<tv::TMacroAction>> actions;
  actions.push_back(Click(200, 200, 50));
  auto sleep = std::make_unique<tv::TMacroAction>(tv::atSleep);
  sleep->fDelay = sleep->fParam1 = 10000;
  actions.push_back(std::move(sleep));
  actions.push_back(Click(220, 200, 0));
  const std::string token = "cpu-" + std::to_string(GetTickCount()) + ".tvx";
  const std::wstring file = g_temp + std::wstring(token.begin(), token.end());
  WriteMacro(file, actions);
  Proc app;
  if (!app.Start(g_bin + L"tavolix.exe", L"\"-run=" + file + L"\" -exit")) return 1;

  std::optional<int> pid, server;
  for (int i = 0; i < 300 && !pid; ++i, Sleep(50)) pid = FindUnixProcess(token, false);
  server = FindUnixProcess("", true);
  // Polled slowly: the log is read through the wineserver, whose time is measured too.
  while (ClickTimes(log).size() < 1 && WaitForSingleObject(app.process, 20) == WAIT_TIMEOUT) {
  }
  const long long p0 = CpuTicks(pid), s0 = CpuTicks(server);
  while (ClickTimes(log).size() < 2 && WaitForSingleObject(app.process, 20) == WAIT_TIMEOUT) {
  }
  const long long p1 = CpuTicks(pid), s1 = CpuTicks(server);
  app.WaitExit(30000);
  PostMessageW(FindWindowW(L"TvTarget", nullptr), WM_CLOSE, 0, 0);
  target.WaitExit(10000);

  const std::vector<long long> t = ClickTimes(log);
  if (t.size() < 2 || p0 < 0 || p1 < 0) {
    std::printf("CPU: could not measure (clicks %zu, process %s)\n", t.size(),
                pid ? "found" : "not found");
    return 1;
  }
  const double wall = (t[1] - t[0]) / 1e6;
  std::printf("Processor time while playing a 10-second sleep (%.2f s):\n", wall);
  std::printf("  tavolix.exe %.2f s = %.1f%% of one core\n", (p1 - p0) / 100.0,
              (p1 - p0) / 100.0 * 100.0 / wall);
  if (s0 >= 0 && s1 >= 0)
    std::printf("  wineserver  %.2f s = %.1f%% of one core\n", (s1 - s0) / 100.0,
                (s1 - s0) / 100.0 * 100.0 / wall);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  g_bin = argv[1];
  if (!g_bin.empty() && g_bin.back() != L'\\') g_bin += L'\\';
  g_temp = TempFolder();
  wchar_t only[16] = L"";
  GetEnvironmentVariableW(L"TVBENCH_ONLY", only, 16);
  // With the main window shown, its macro view follows every action (selection, scrolling,
  // repainting); minimized, only the input is sent.
  const int timing = wcscmp(only, L"cpu") ? TimingRun(L"", "main window shown") +
                                                TimingRun(L"-minimized", "started minimized")
                                          : 0;
  const int cpu = wcscmp(only, L"timing") ? CpuRun() : 0;
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW((g_temp + L"*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW((g_temp + fd.cFileName).c_str());
    } while (FindNextFileW(find, &fd));
    FindClose(find);
  }
  RemoveDirectoryW(g_temp.c_str());
  return timing || cpu;
}
