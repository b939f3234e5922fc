// The main window's hook call sites: on by id, off, and the failure that ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "app/messages.h"
#include "i18n/text_numbers.h"
#include "input/markers.h"
#include "win/app/file_version.h"
#include "win/shell/main_window.h"
#include "win/common/wstr.h"

namespace tv {
namespace {

// Watches for message boxes of this process on a thread of its own, notes their caption and
// text, and dismisses them, so that a test thread stuck in MessageBox comes back.
class BoxWatcher {
 public:
  BoxWatcher() : thread_([this] { Run(); }) {}
  ~BoxWatcher() {
    stop_ = true;
    thread_.join();
  }
  std::wstring caption, text;
  std::atomic<int> seen{0};

 private:
  static BOOL CALLBACK Collect(HWND child, LPARAM lp) {
    wchar_t cls[32] = {}, buf[1024] = {};
    GetClassNameW(child, cls, 32);
    if (_wcsicmp(cls, L"Static") == 0 && GetWindowTextW(child, buf, 1024) > 0) {
      *reinterpret_cast<std::wstring*>(lp) += buf;
    }
    return TRUE;
  }
  static BOOL CALLBACK Find(HWND hwnd, LPARAM lp) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (pid != GetCurrentProcessId() || wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(hwnd)) {
      return TRUE;
    }
    *reinterpret_cast<HWND*>(lp) = hwnd;
    return FALSE;
  }
  void Run() {
    while (!stop_) {
      HWND box = nullptr;
      EnumWindows(Find, reinterpret_cast<LPARAM>(&box));
      if (box) {
        wchar_t buf[256] = {};
        GetWindowTextW(box, buf, 256);
        caption = buf;
        text.clear();
        EnumChildWindows(box, Collect, reinterpret_cast<LPARAM>(&text));
        ++seen;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        while (IsWindow(box) && !stop_) Sleep(10);
      }
      Sleep(10);
    }
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

int TakeQuitCode() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return -1;
  return static_cast<int>(msg.wParam);
}

TEST(MainWindowHook, FailureShowsText46AndEndsTheProgram) {
  HookLibrary notLoaded;  // its SetHook gives 0, as a failing library would
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "not silent");
    BoxWatcher watcher;
    TakeQuitCode();  // a window destroyed earlier ended its message loop too
    TtvMain window;
    window.UseHookLibrary(notLoaded);
    CommandLine cl;
    if (silent) cl.switches = kSwSilent;
    ASSERT_TRUE(window.Create(cl));
    EXPECT_FALSE(window.HookOn());
    EXPECT_FALSE(window.HookIsOn());
    EXPECT_EQ(TakeQuitCode(), 1) << "the program ends";
    if (silent) {
      EXPECT_EQ(watcher.seen, 0) << "-silent shows no message";
    } else {
      EXPECT_EQ(watcher.seen, 1);
      EXPECT_EQ(watcher.caption, L"Tavolix");
      EXPECT_EQ(watcher.text, W(window.Texts().Text(txt::MouseHookFailed)));
    }
  }
}

TEST(MainWindowHook, HookOnReportsTheUsersMouseToTheWindow) {
  HookLibrary library;
  ASSERT_TRUE(library.Load(ExecutableFolder()));
  TtvMain window;
  window.UseHookLibrary(library);
  ASSERT_TRUE(window.Create(CommandLine{}));
  std::vector<std::pair<UINT, WPARAM>> seen;
  window.onHookMessage = [&](UINT msg, WPARAM wParam, LPARAM) { seen.push_back({msg, wParam}); };
  ASSERT_TRUE(window.HookOn());
  ASSERT_TRUE(window.HookIsOn());
  EXPECT_TRUE(window.HookOn()) << "a second call keeps the hook";

  auto inject = [](ULONG_PTR extra, LONG x, LONG y) {
    // Absolute coordinates are mapped back with a floor: round up to land on the pixel.
    auto norm = [](LONG v, int extent) {
      return static_cast<LONG>((static_cast<long long>(v) * 65536 + extent - 1) / extent);
    };
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = norm(x, GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = norm(y, GetSystemMetrics(SM_CYSCREEN));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in.mi.dwExtraInfo = extra;
    SendInput(1, &in, sizeof in);
  };
  auto waitFor = [&](WPARAM x) {
    for (int i = 0; i < 1500; ++i) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      for (const auto& s : seen) {
        if (s.first == WM_HOOKMOVE && s.second == x) return true;
      }
      Sleep(20);
    }
    return false;
  };
  inject(kPlaybackMarker, 321, 123);
  inject(0, 333, 144);
  ASSERT_TRUE(waitFor(333));
  // (The window system may add moves of its own elsewhere; the marked one must not be there.)
  EXPECT_EQ(std::count(seen.begin(), seen.end(), std::pair<UINT, WPARAM>{WM_HOOKMOVE, 321}), 0)
      << "the marked move is not reported";

  window.HookOff();
  EXPECT_FALSE(window.HookIsOn());
}

}  // namespace
}  // namespace tv
