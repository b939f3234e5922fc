// Synthesised input through the real SendInput: where the pointer lands, and what a low-level
// hook (as the hook library) sees of each record.
#include <gtest/gtest.h>
#include <windows.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "input/input_codes.h"
#include "input/keybd.h"
#include "input/markers.h"
#include "test_window.h"
#include "win/input/send_input_sink.h"
#include "win/input/win_desktop.h"

namespace tv {
namespace {

// Polls the real cursor position every millisecond until it equals p exactly or timeoutMs has
// passed. A miss therefore costs the whole deadline.
bool PointerReaches(Point p, DWORD timeoutMs = 10000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    POINT now;
    GetCursorPos(&now);
    if (now.x == p.x && now.y == p.y) return true;
    if (GetTickCount64() > end) return false;
    Sleep(1);
  }
}

class InjectionTest : public ::testing::Test {
 protected:
  WinDesktop desktop;
  SendInputSink sink;
  // Input goes through the real SendInput sink, with the desktop's screen geometry used to turn
  // pixels into input coordinates.
  KeyBd keys{sink, desktop};
};

TEST_F(InjectionTest, AbsoluteMovesLandOnTheRequestedPixelsIncludingTheEdges) {
  const Rect v = desktop.VirtualScreen();
  ASSERT_GT(v.Width(), 0);
  // The four corners and the pixels just inside them test the edges of the virtual screen, which
  // can start at negative coordinates.
  std::vector<Point> points = {{v.left, v.top},         {v.right - 1, v.top},
                               {v.left, v.bottom - 1},  {v.right - 1, v.bottom - 1},
                               {v.left + 1, v.top + 1}, {v.right - 2, v.bottom - 2}};
  // Sampled points. Across the width the y offset is x & 511, so it stays within 0..511 below the
  // top. Down the height the x offset is (y*3) % 997. A 40-pixel diagonal from (797,601) checks
  // neighbouring pixels.
  for (int32_t x = v.left; x < v.right; x += 89) points.push_back({x, v.top + (x & 511)});
  for (int32_t y = v.top; y < v.bottom; y += 53) points.push_back({v.left + (y * 3) % 997, y});
  for (int32_t d = 0; d < 40; ++d) points.push_back({v.left + 797 + d, v.top + 601 + d});

  std::string misses;
  int missCount = 0;
  for (const Point& p : points) {
    ASSERT_TRUE(keys.MoveMouseTo(p, kPlaybackMarker));
    if (!PointerReaches(p)) {
      // The loop stops at the third miss. The list stays non-empty as long as an earlier miss was
      // recorded.
      if (++missCount == 3) break;  // each miss waits out the deadline
      POINT now;
      GetCursorPos(&now);
      char miss[64];
      snprintf(miss, sizeof miss, "(%d,%d)->(%ld,%ld) ", p.x, p.y, now.x, now.y);
      misses += miss;
    }
  }
  EXPECT_EQ(misses, "") << points.size() << " points";
}

TEST_F(InjectionTest, RelativeMoveCoversExactPixelsAndPutsPointerSettingsBack) {
  const auto savedSpeed = desktop.PointerSpeed();
  const auto savedAcceleration = desktop.GetMouseAcceleration();
  ASSERT_TRUE(savedSpeed && savedAcceleration);
  // A fast pointer with acceleration, so that an unneutralised move would go too far.
  desktop.SetPointerSpeed(17);
  desktop.SetMouseAcceleration({4, 8, 2});

  ASSERT_TRUE(desktop.SetCursorPos({500, 400}));
  ASSERT_TRUE(PointerReaches({500, 400}));
  EXPECT_TRUE(keys.MoveMouse(-37, 21, true, 0, 0, kPlaybackMarker));
  // 500 − 37 = 463 and 400 + 21 = 421.
  EXPECT_TRUE(PointerReaches({463, 421}));
  EXPECT_TRUE(keys.MoveMouse(120, -90, true, 0, 0, kPlaybackMarker));
  // From (463,421): 463 + 120 = 583 and 421 − 90 = 331.
  EXPECT_TRUE(PointerReaches({583, 331}));

  // The pointer settings must be the ones set above after the moves, before the test puts the
  // user's own values back.
  EXPECT_EQ(desktop.PointerSpeed(), 17);
  EXPECT_EQ(desktop.GetMouseAcceleration(), (MouseAcceleration{4, 8, 2}));
  desktop.SetPointerSpeed(*savedSpeed);
  desktop.SetMouseAcceleration(*savedAcceleration);
}

// Low-level hooks on a thread of their own, as the hook library watches input.
class HookRecorder {
 public:
  // One hook record as delivered: the message and a copy of the hook's data structure.
  struct Mouse {
    WPARAM message;
    MSLLHOOKSTRUCT data;
  };
  struct Key {
    WPARAM message;
    KBDLLHOOKSTRUCT data;
  };

  // The hook procedures are static and reach the recorder through instance_, so only one recorder
  // may exist at a time. The constructor returns only after the thread has tried to install both
  // hooks.
  HookRecorder() {
    instance_ = this;
    thread_ = std::thread([this] { Run(); });
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return started_; });
  }
  ~HookRecorder() {
    // WM_QUIT makes GetMessageW return 0, which ends the thread's loop. The hooks are removed
    // before the join returns.
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    instance_ = nullptr;
  }
  bool installed() const { return installed_; }

  template <typename F>
  bool WaitFor(F condition, DWORD timeoutMs = 15000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (condition(mice_, keys_)) return true;
      }
      if (GetTickCount64() > end) return false;
      Sleep(2);
    }
  }
  std::vector<Mouse> Mice() {
    std::lock_guard lock(mutex_);
    return mice_;
  }
  std::vector<Key> Keys() {
    std::lock_guard lock(mutex_);
    return keys_;
  }

 private:
  void Run() {
    threadId_ = GetCurrentThreadId();
    MSG msg;
    // Creates the thread's message queue before the constructor can return, so the destructor's
    // PostThreadMessageW does not fail.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread gets its queue
    HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, &MouseProc, GetModuleHandleW(nullptr), 0);
    HHOOK keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyProc, GetModuleHandleW(nullptr), 0);
    {
      std::lock_guard lock(mutex_);
      installed_ = mouse && keyboard;
      started_ = true;
    }
    ready_.notify_all();
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    if (mouse) UnhookWindowsHookEx(mouse);
    if (keyboard) UnhookWindowsHookEx(keyboard);
  }
  static LRESULT CALLBACK MouseProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && instance_) {
      std::lock_guard lock(instance_->mutex_);
      // The structure behind lp is copied, because it is valid only during this call.
      instance_->mice_.push_back({wp, *reinterpret_cast<MSLLHOOKSTRUCT*>(lp)});
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  static LRESULT CALLBACK KeyProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && instance_) {
      std::lock_guard lock(instance_->mutex_);
      instance_->keys_.push_back({wp, *reinterpret_cast<KBDLLHOOKSTRUCT*>(lp)});
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }

  static inline HookRecorder* instance_ = nullptr;
  std::thread thread_;
  DWORD threadId_ = 0;
  std::mutex mutex_;
  std::condition_variable ready_;
  bool started_ = false;
  bool installed_ = false;
  std::vector<Mouse> mice_;
  std::vector<Key> keys_;
};

TEST_F(InjectionTest, HookSeesButtonsAndWheelWithTheirDataAndOurMarker) {
  HookRecorder hook;
  ASSERT_TRUE(hook.installed());
  keys.MoveMouseTo({321, 234}, kPlaybackMarker);
  // An XButton2 press and release are sent as keys. The release carries kReleaseMarker, and the
  // loop below checks the playback marker only on records 0, 1, 3 and 4.
  keys.SendKeys({vk::kXButton2}, true, kPlaybackMarker, false);
  keys.SendKeys({vk::kXButton2}, false, kReleaseMarker, false);
  // 0x0800 and 0x1000 select the vertical and horizontal wheel, as records 3 and 4 show. The
  // amounts 240 and −300 are expected to arrive as 127 and −128, within a signed byte's range.
  keys.TurnWheel(0x0800, 240, kPlaybackMarker);
  keys.TurnWheel(0x1000, -300, kPlaybackMarker);
  ASSERT_TRUE(hook.WaitFor([](auto& mice, auto&) { return mice.size() >= 5; }));

  const auto mice = hook.Mice();
  EXPECT_EQ(mice[0].message, static_cast<WPARAM>(WM_MOUSEMOVE));
  EXPECT_EQ(mice[0].data.pt.x, 321);
  EXPECT_EQ(mice[0].data.pt.y, 234);
  EXPECT_EQ(mice[1].message, static_cast<WPARAM>(WM_XBUTTONDOWN));
  EXPECT_EQ(HIWORD(mice[1].data.mouseData), XBUTTON2);
  EXPECT_EQ(mice[2].message, static_cast<WPARAM>(WM_XBUTTONUP));
  EXPECT_EQ(mice[2].data.dwExtraInfo, kReleaseMarker);
  EXPECT_EQ(mice[3].message, static_cast<WPARAM>(WM_MOUSEWHEEL));
  EXPECT_EQ(static_cast<short>(HIWORD(mice[3].data.mouseData)), 127);
  EXPECT_EQ(mice[4].message, static_cast<WPARAM>(WM_MOUSEHWHEEL));
  EXPECT_EQ(static_cast<short>(HIWORD(mice[4].data.mouseData)), -128);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(mice[i].data.flags & LLMHF_INJECTED) << i;
    if (i != 2) {
      EXPECT_EQ(mice[i].data.dwExtraInfo, kPlaybackMarker) << i;
    }
  }
}

TEST_F(InjectionTest, HookSeesKeysWithExtendedAndReleaseFlagsAndMarkers) {
  HookRecorder hook;
  ASSERT_TRUE(hook.installed());
  // Delete is sent with scan code 0x53, and the hook must see it flagged as extended.
  keys.SendKey(VK_DELETE, 0x53, true, kPlaybackMarker);
  keys.SendKey(VK_DELETE, 0x53, false, kPlaybackMarker);
  keys.SendKey(0, 0x1E, true, kPlaybackMarker);  // A by its scan code
  keys.SendKey(0, 0x1E, false, kPlaybackMarker);
  // Four records: Delete down and up, then A down and up.
  ASSERT_TRUE(hook.WaitFor([](auto&, auto& k) { return k.size() >= 4; }));
  auto k = hook.Keys();
  EXPECT_EQ(k[0].data.vkCode, static_cast<DWORD>(VK_DELETE));
  EXPECT_EQ(k[0].data.scanCode, 0x53u);
  EXPECT_TRUE(k[0].data.flags & LLKHF_EXTENDED);
  EXPECT_FALSE(k[0].data.flags & LLKHF_UP);
  EXPECT_TRUE(k[1].data.flags & LLKHF_UP);
  EXPECT_EQ(k[2].data.vkCode, static_cast<DWORD>('A'));
  EXPECT_FALSE(k[2].data.flags & LLKHF_EXTENDED);
  for (const auto& e : k) {
    EXPECT_TRUE(e.data.flags & LLKHF_INJECTED);
    EXPECT_EQ(e.data.dwExtraInfo, kPlaybackMarker);
  }

  // A Shift held by injected input is let go by ReleaseModifiers, with the release marker.
  keys.SendKey(VK_LSHIFT, 0x2A, true, kPlaybackMarker);
  // The Shift press is the fifth record. It must be seen before the key state is read.
  ASSERT_TRUE(hook.WaitFor([](auto&, auto& k) { return k.size() >= 5; }));
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  keys.ReleaseModifiers();
  // ReleaseModifiers adds eight more records, for 13 in all. The first of them, record 5, must be
  // the Shift release with the release marker.
  ASSERT_TRUE(hook.WaitFor([](auto&, auto& k) { return k.size() >= 13; }));
  EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  k = hook.Keys();
  EXPECT_EQ(k[5].data.vkCode, static_cast<DWORD>(VK_LSHIFT));
  EXPECT_EQ(k[5].data.dwExtraInfo, kReleaseMarker);
  EXPECT_TRUE(k[5].data.flags & LLKHF_UP);
}

TEST_F(InjectionTest, TypedTextArrivesAsCharactersInTheFocusedWindow) {
  testing::TestWindow window(L"TvTypeTarget", L"Type target", {200, 200, 600, 500},
                             RGB(255, 255, 255));
  ASSERT_TRUE(window.hwnd());
  SetForegroundWindow(window.hwnd());
  SetFocus(window.hwnd());
  // Typing goes to the foreground window, so the test waits until this window really is in front
  // before sending.
  ASSERT_TRUE(testing::PumpUntil([&] { return GetForegroundWindow() == window.hwnd(); }));
  // The text mixes a tab, a capital letter and characters outside ASCII (é, €). Each must arrive
  // in the window as the same UTF-16 character.
  keys.TypeText(u"a\tZ\u00e9\u20ac", kPlaybackMarker);
  const std::wstring expected = L"a\tZ\u00e9\u20ac";
  EXPECT_TRUE(testing::PumpUntil([&] { return window.typed().size() >= expected.size(); }));
  EXPECT_EQ(window.typed(), expected);
}

}  // namespace
}  // namespace tv
