// Playback fidelity and cost under Wine, measured against the target window that logs every
// mouse event with a QueryPerformanceCounter time:
//  1. timing: a macro of 200 clicks 50 ms apart at speed 100, played with -run= -exit; how far
//     each click arrived from its place in the schedule, and the whole run against the
//     scheduled sum; the same for a bare program clicking on that schedule (the floor), with
//     the main window shown and minimized, each also with every processor busy;
//  2. cost: the processor time the program (and the wineserver) used while the macro slept for
//     ten seconds, read from /proc through Wine's Z: drive.
//   tvbench_play.exe BIN_FOLDER
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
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

struct Timing {
  double median = 0, p99 = 0, max = 0, totalPercent = 0;
};

// A background load on every processor for as long as it lives: threads that spin.
class Load {
 public:
  explicit Load(bool on) {
    if (!on) return;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
      threads_.emplace_back([this] {
        volatile unsigned long long n = 0;
        while (!stop_.load(std::memory_order_relaxed)) n = n + 1;
      });
  }
  ~Load() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

constexpr int kClicks = 200, kGapMs = 50;

// Starts the target, runs `clicker` (which clicks kClicks times kGapMs apart and ends), and
// measures when each click arrived against the schedule.
std::optional<Timing> MeasureClicks(const std::wstring& clicker, const std::wstring& args) {
  const std::wstring log = g_temp + L"timing-target.log";
  DeleteFileW(log.c_str());
  Proc target;
  if (!target.Start(g_bin + L"tvtarget.exe", L"\"" + log + L"\" --topmost")) return std::nullopt;
  for (int i = 0; i < 300 && !LogHasLine(log, "ready"); ++i) Sleep(100);
  {
    Proc app;
    if (!app.Start(clicker, args) || !app.WaitExit(120000)) {
      std::printf("timing: the clicks did not come to an end\n");
      return std::nullopt;
    }
  }
  PostMessageW(FindWindowW(L"TvTarget", nullptr), WM_CLOSE, 0, 0);
  target.WaitExit(10000);

  const std::vector<long long> t = ClickTimes(log);
  if (t.size() != static_cast<size_t>(kClicks)) {
    std::printf("timing: %zu of %d clicks arrived\n", t.size(), kClicks);
    return std::nullopt;
  }
  // Click i is due i * 50 ms after the first. When that was in the target's clock is not known:
  // the schedule is placed where it fits the arrivals best (the median offset), which leaves out
  // the constant delay of the input's way to the target.
  std::vector<double> offsets;
  for (int i = 0; i < kClicks; ++i)
    offsets.push_back(t[i] / 1000.0 - static_cast<double>(i) * kGapMs);
  const double anchor = Percentile(offsets, 50);
  std::vector<double> off;
  for (int i = 0; i < kClicks; ++i) off.push_back(std::fabs(offsets[i] - anchor));
  if (GetEnvironmentVariableW(L"TVBENCH_VERBOSE", nullptr, 0)) {
    for (int i = 0; i < kClicks; ++i) std::printf("%d:%+.2f ", i, offsets[i] - anchor);
    std::printf("\n");
  }
  const double total = (t[kClicks - 1] - t[0]) / 1000.0;
  const double scheduled = (kClicks - 1) * kGapMs;
  return Timing{Percentile(off, 50), Percentile(off, 99), Percentile(off, 100),
                (total - scheduled) * 100.0 / scheduled};
}

// Tavolix playing the macro (with `extraArgs`) and the bare clicker, one after the other in the
// same conditions; both against the same target.
int TimingRun(const wchar_t* extraArgs, const char* label, const char* key, bool loaded) {
  std::vector<std::unique_ptr<tv::TMacroAction>> actions;
  for (int i = 0; i < kClicks; ++i)
    actions.push_back(Click(100 + (i % 20) * 40, 100 + (i / 20) * 40, kGapMs));
  const std::wstring file = g_temp + L"timing.tvx";
  WriteMacro(file, actions);
  Load load(loaded);
  const auto program = MeasureClicks(g_bin + L"tavolix.exe", L"\"-run=" + file + L"\" -exit " +
                                                                 extraArgs);
  const auto floor = MeasureClicks(g_bin + L"tvbench_clicker.exe",
                                   std::to_wstring(kClicks) + L" " + std::to_wstring(kGapMs));
  if (!program || !floor) return 1;
  std::printf("Click timing, %s%s: %d clicks %d ms apart, arrival at the target against the "
              "schedule\n",
              label, loaded ? ", every processor busy" : "", kClicks, kGapMs);
  std::printf("  %-10s median %.3f ms, p99 %.3f ms, max %.3f ms, first to last %+.3f%%\n",
              "tavolix", program->median, program->p99, program->max, program->totalPercent);
  std::printf("  %-10s median %.3f ms, p99 %.3f ms, max %.3f ms, first to last %+.3f%%\n",
              "floor", floor->median, floor->p99, floor->max, floor->totalPercent);
  // For the summary table: name, value, floor, goal for the ratio.
  const std::string name = std::string("click timing ") + key + (loaded ? " loaded" : "");
  std::printf("RESULT|%s median|%.3f ms|%.3f ms|-\n", name.c_str(), program->median,
              floor->median);
  std::printf("RESULT|%s p99|%.3f ms|%.3f ms|1.2\n", name.c_str(), program->p99, floor->p99);
  std::printf("RESULT|%s first to last|%+.3f%%|%+.3f%%|0.1%%\n", name.c_str(),
              program->totalPercent, floor->totalPercent);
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
  int timing = 0;
  if (wcscmp(only, L"cpu")) {
    for (bool loaded : {false, true}) {
      timing += TimingRun(L"", "main window shown", "shown", loaded);
      timing += TimingRun(L"-minimized", "started minimized", "minimized", loaded);
    }
  }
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
