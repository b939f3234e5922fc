// Opening and saving a large macro file through the program's own code paths, timed, with the
// process's peak memory. scripts/bench.sh runs each step in a fresh process and compares with
// reading the same file with cat.
//   macro_file_bench make FILE N      writes a recording-like file of N actions
//   macro_file_bench open FILE        opens it into the document
//   macro_file_bench save FILE OUT    opens it (untimed), then saves it as OUT
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/app.h"
#include "app/document_commands.h"
#include "app/version.h"
#include "util/text.h"

namespace {

using namespace tv;

// A main window that always reports itself shown and not minimised, prints every message text to
// stderr and answers each question with No.
struct QuietWindow final : MainWindowPort {
  void StartDelayTimer() override {}
  void StopDelayTimer() override {}
  void PostForwardCommand(uint32_t) override {}
  void SetCaption(const std::u16string&) override {}
  void CommandStatesChanged() override {}
  bool IsMainWindowVisible() override { return true; }
  bool IsMainWindowMinimized() override { return false; }
  void MinimizeApplication() override {}
  void ShowMainWindow() override {}
  void BringToFrontAndFocusTree() override {}
  void CloseMainWindow() override {}
  int ShowMessage(const std::u16string& text, const std::u16string&, uint32_t) override {
    fprintf(stderr, "message: %s\n", Utf16ToUtf8(text).c_str());
    return mb::kIdNo;
  }
};

// Every file dialog returns no path, so a command that would ask for a file gets none.
struct NoDialogs final : FileDialogs {
  std::optional<std::u16string> ShowFileDialog(const FileDialogRequest&) override {
    return std::nullopt;
  }
};

// The same desktop is written into the header by Make and returned as the current desktop in
// Bench, so a file made here is opened on the desktop it was made for.
constexpr VirtualDesktop kDesktop{1, 0, 0, 1920, 1080};

// ru_maxrss is in kilobytes on Linux and is the peak over the whole process so far, so it also
// counts Bench's own setup.
long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// statm holds total pages, then resident pages; for example, 25,000 resident pages of 4096 bytes
// give 25,000 * 4 = 100,000 KB. If the file cannot be read, resident stays 0.
long CurrentRssKb() {
  std::ifstream status("/proc/self/statm");
  long pages = 0, resident = 0;
  status >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// A two-hour recording: mostly moves, with clicks, sleeps, wheel turns and now and then a
// window change with its text.
int Make(const std::u16string& file, long n) {
  std::vector<std::unique_ptr<TMacroAction>> actions;
  actions.reserve(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    // The tests run in order, so a multiple of 1000 is a focus window even though it is also a
    // multiple of 50 and 20. Each 1000 actions give 1 focus window, 19 clicks, 40 sleeps and a few
    // wheels; the rest are moves.
    TActionType kind = i % 1000 == 0 ? atFocusWindow
                       : i % 50 == 0 ? atClick
                       : i % 20 == 0 ? atSleep
                       : i % 97 == 0 ? atWheel
                                     : atMouseMove;
    auto a = std::make_unique<TMacroAction>(kind);
    // Each field cycles through the screen's range, so every value stays within 1920 x 1080.
    a->fDelay = static_cast<int32_t>(i % 40);
    a->fParam1 = static_cast<int32_t>(i % 1920);
    a->fParam2 = static_cast<int32_t>(i % 1080);
    a->fParam3 = static_cast<int32_t>((i + 3) % 1920);
    a->fParam4 = static_cast<int32_t>((i + 5) % 1080);
    if (kind == atFocusWindow) a->fText = u"notepad.exe|Untitled - Notepad|Notepad";
    actions.push_back(std::move(a));
  }
  MacroFileHeader h;
  h.writerVersion = ProgramVersionNumber();
  h.desktop = kDesktop;
  auto fs = MakePlatformFileSystem();
  auto out = fs->CreateReplacing(file);
  WriteMacroFile(*out, h, actions);
  out->Commit();
  return 0;
}

// Members are built in declaration order, so window, fs and app already exist when commands takes
// references to them; reordering these fields would hand commands unbuilt objects.
struct Bench {
  QuietWindow window;
  std::unique_ptr<FileSystem> fs = MakePlatformFileSystem();
  NoDialogs dialogs;
  App app{window};
  DocumentCommands commands{app, *fs, dialogs, [] {
                              DocumentEnvironment env;
                              env.currentDesktop = [] { return kDesktop; };
                              env.text = [](int) { return std::u16string(u"text"); };
                              return env;
                            }()};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: macro_file_bench make FILE N | open FILE | save FILE OUT\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::u16string file = Utf8ToUtf16(argv[2]);
  if (mode == "make" && argc == 4) return Make(file, std::atol(argv[3]));

  Bench bench;
  // The baseline is taken after setup and before opening, so peak minus baseline is roughly what
  // the opened document added.
  const long baseline = CurrentRssKb();
  auto start = std::chrono::steady_clock::now();
  bench.commands.OpenDocument(file);
  const double openMs = Ms(start);
  const size_t count = bench.app.Document.Count();
  // No actions means the open failed or the file was empty; any message about why has already gone
  // to stderr through QuietWindow.
  if (count == 0) {
    fprintf(stderr, "nothing opened\n");
    return 1;
  }
  if (mode == "open") {
    const long peak = PeakRssKb();
    // Bytes per action is (peak - baseline) KB * 1024 / count; for example, 300,000 KB peak,
    // 10,000 KB baseline and 1,000,000 actions give about 297 bytes.
    printf("open_ms=%.1f actions=%zu peak_rss_mb=%.1f document_bytes_per_action=%.1f\n", openMs,
           count, peak / 1024.0, (peak - baseline) * 1024.0 / static_cast<double>(count));
    return 0;
  }
  if (mode == "save" && argc == 4) {
    bench.app.Document.SetModified(true);
    start = std::chrono::steady_clock::now();
    bool ok = bench.commands.WriteDocument(Utf8ToUtf16(argv[3]), false);
    const double saveMs = Ms(start);
    // This peak covers the untimed open as well as the save.
    printf("save_ms=%.1f actions=%zu peak_rss_mb=%.1f\n", saveMs, count, PeakRssKb() / 1024.0);
    return ok ? 0 : 1;
  }
  fprintf(stderr, "unknown mode\n");
  return 2;
}
