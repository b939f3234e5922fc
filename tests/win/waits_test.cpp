// Window and pixel waits against real windows: the wait finds the window by title and class,
// brings it to the front and puts it back in place; a pixel wait ends when the screen changes.
#include "playback/waits.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "test_window.h"
#include "util/text.h"
#include "win/input/win_clock.h"
#include "win/input/win_desktop.h"

namespace tv {
namespace {

// Fake host that counts the balloons and pixel indicators a wait shows, so tests can check whether
// a wait had to wait; it never reports a pause.
class Host : public WaitHost {
 public:
  // IsPlaying returns this; every test here leaves it true.
  bool playing = true;
  int windowBalloons = 0;
  int pixelBalloons = 0;
  int indicators = 0;
  bool IsPlaying() const override { return playing; }
  bool IsPaused() const override { return false; }
  void ShowWindowWaitBalloon(std::u16string_view) override { ++windowBalloons; }
  void ShowPixelWaitBalloon() override { ++pixelBalloons; }
  void HideBalloon() override {}
  void ShowPixelIndicator(Point) override { ++indicators; }
  void HidePixelIndicator() override {}
};

// Timer procedures: the waits dispatch the timer messages while they wait.
std::unique_ptr<testing::TestWindow> late;
// TurnGreen repaints this window only while it is set; the pixel test clears it before its window
// is destroyed.
testing::TestWindow* painted = nullptr;

// A thread timer (no window) fires only while the wait dispatches messages; it kills itself so the
// window opens once, at 700,100 with size 300x300.
VOID CALLBACK OpenLateWindow(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  late = std::make_unique<testing::TestWindow>(L"TvLateWindow", L"Opened late",
                                               RECT{700, 100, 1000, 400}, RGB(0, 150, 0));
}

VOID CALLBACK TurnGreen(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (painted) painted->SetColour(RGB(0, 255, 0));
}

// Screen rectangle of the window; all zero if GetWindowRect fails.
RECT RectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

// The waits member is declared last so that desktop, clock and host exist before it is built on
// them.
class WaitsOnWindowsTest : public ::testing::Test {
 protected:
  WinDesktop desktop;
  WinClock clock;
  Host host;
  PlaybackWaits waits{desktop, clock, host};
};

TEST_F(WaitsOnWindowsTest, FocusWindowBringsTheNamedWindowToTheFrontAtItsRecordedPlace) {
  testing::TestWindow target(L"TvFocusTarget", L"Tavolix Focus Target", {500, 300, 900, 600},
                             RGB(200, 0, 0));
  testing::TestWindow other(L"TvFocusOther", L"Other window", {0, 0, 300, 200}, RGB(0, 0, 200));
  // Another window goes to the front first, so the test shows that FocusWindowAction changes the
  // foreground.
  SetForegroundWindow(other.hwnd());
  ASSERT_TRUE(testing::PumpUntil([&] { return GetForegroundWindow() == other.hwnd(); }));
  // The request names the executable, so the desktop must report the test executable for this
  // window.
  EXPECT_TRUE(SameFileName(desktop.WindowExeName(reinterpret_cast<WindowHandle>(target.hwnd())),
                           u"win_tests.exe"));

  // The text holds executable, title and class split by '|'; origin 120,80 with size 420x310 gives
  // the left 120, top 80 and sizes checked below.
  FocusWindowRequest request{u"win_tests.exe|Tavolix Focus Target|TvFocusTarget",
                             Rect::FromOriginSize({120, 80}, {420, 310}), false, 0x3000A};
  EXPECT_EQ(waits.FocusWindowAction(request), WaitResult::kGoOn);
  EXPECT_TRUE(testing::PumpUntil([&] { return GetForegroundWindow() == target.hwnd(); }));
  const RECT r = RectOf(target.hwnd());
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right - r.left, 420);
  EXPECT_EQ(r.bottom - r.top, 310);
  // The window sits exactly at the recorded place, so no offset is expected.
  EXPECT_EQ(waits.MousePosWndOffset(), (Point{0, 0}));
  // The window already exists, so no waiting balloon appears.
  EXPECT_EQ(host.windowBalloons, 0);
}

TEST_F(WaitsOnWindowsTest, FocusWindowWaitsForAWindowThatOpensLater) {
  // The window opens 400 ms later, during the wait.
  const UINT_PTR timer = SetTimer(nullptr, 0, 400, &OpenLateWindow);
  ASSERT_NE(timer, 0u);
  // The executable differs from the test's own and the title ends in *, yet the window titled
  // "Opened late" is expected to be found.
  FocusWindowRequest request{u"x.exe|Opened*|TvLateWindow",
                             Rect::FromOriginSize({650, 120}, {300, 300}), false, 0x3000A};
  const uint64_t start = clock.NowMs();
  EXPECT_EQ(waits.FocusWindowAction(request), WaitResult::kGoOn);
  EXPECT_GE(clock.NowMs() - start, 400u);
  ASSERT_TRUE(late && late->hwnd());
  // One balloon while the window was missing.
  EXPECT_EQ(host.windowBalloons, 1);
  EXPECT_TRUE(testing::PumpUntil([&] { return GetForegroundWindow() == late->hwnd(); }));
  // Created at left 700, moved to the requested 650.
  EXPECT_EQ(RectOf(late->hwnd()).left, 650);
  // Destroyed here so the global window does not outlive the test.
  late.reset();
}

TEST_F(WaitsOnWindowsTest, FocusWindowMaximizesWhenAsked) {
  testing::TestWindow target(L"TvMaxTarget", L"Maximize me", {300, 300, 600, 500}, RGB(90, 90, 90));
  FocusWindowRequest request{u"win_tests.exe|Maximize me|TvMaxTarget",
                             Rect::FromOriginSize({300, 300}, {300, 200}), true, 0x3000A};
  EXPECT_EQ(waits.FocusWindowAction(request), WaitResult::kGoOn);
  EXPECT_TRUE(IsZoomed(target.hwnd()));
}

TEST_F(WaitsOnWindowsTest, FocusWindowRestoresAMinimizedWindowToItsPlace) {
  testing::TestWindow target(L"TvMinTarget", L"Minimized target", {300, 300, 700, 600},
                             RGB(90, 90, 90));
  // Minimized first, so the action must restore it before placing it.
  ShowWindow(target.hwnd(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(target.hwnd()));
  FocusWindowRequest request{u"win_tests.exe|Minimized target|TvMinTarget",
                             Rect::FromOriginSize({250, 150}, {400, 300}), false, 0x3000A};
  EXPECT_EQ(waits.FocusWindowAction(request), WaitResult::kGoOn);
  EXPECT_FALSE(IsIconic(target.hwnd()));
  const RECT r = RectOf(target.hwnd());
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right - r.left, 400);
}

TEST_F(WaitsOnWindowsTest, PixelWaitEndsWhenTheWindowTurnsTheAwaitedColour) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
  testing::TestWindow window(L"TvPixelTarget", L"Pixel target", {200, 200, 600, 500}, red,
                             WS_POPUP | WS_VISIBLE);
  painted = &window;
  SetForegroundWindow(window.hwnd());
  // Centre of the window rectangle 200..600 by 200..500.
  const Point centre{400, 350};
  ASSERT_TRUE(testing::PumpUntil([&] { return desktop.PixelColor(centre) == red; }))
      << std::hex << desktop.PixelColor(centre);

  // Already the awaited colour: passes at once, no balloon, no indicator.
  EXPECT_EQ(waits.WaitForPixel({centre, static_cast<int32_t>(red), 0x3000A}), WaitResult::kGoOn);
  EXPECT_EQ(host.pixelBalloons + host.indicators, 0);

  // The pixel turns green 400 ms later, while the second wait dispatches the timer.
  const UINT_PTR timer = SetTimer(nullptr, 0, 400, &TurnGreen);
  ASSERT_NE(timer, 0u);
  const uint64_t start = clock.NowMs();
  EXPECT_EQ(waits.WaitForPixel({centre, static_cast<int32_t>(green), 0x3000A}), WaitResult::kGoOn);
  EXPECT_GE(clock.NowMs() - start, 400u);
  EXPECT_EQ(desktop.PixelColor(centre), green);
  // One balloon and one indicator, shown only by the wait that had to wait.
  EXPECT_EQ(host.pixelBalloons, 1);
  EXPECT_EQ(host.indicators, 1);
  // Cleared before the window goes out of scope.
  painted = nullptr;
}

// ProcessMessages returns false on WM_QUIT yet leaves the message queued, with its exit code 3,
// for the main loop.
TEST(WinClock, MessagePumpLeavesTheQuitRequestForTheMainLoop) {
  WinClock clock;
  const uint64_t before = clock.NowMs();
  clock.Sleep(20);
  EXPECT_GT(clock.NowMs(), before);
  EXPECT_TRUE(clock.ProcessMessages());
  PostQuitMessage(3);
  EXPECT_FALSE(clock.ProcessMessages());
  EXPECT_TRUE(clock.QuitRequested());
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  TimerResolution resolution;
  EXPECT_TRUE(resolution.Raised());
}

}  // namespace
}  // namespace tv
