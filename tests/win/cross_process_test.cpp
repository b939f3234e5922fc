// Input and waits against a window of another process: the target helper logs every event it
// receives with its screen position and dwExtraInfo. The clicks are sent back to back, as
// playback sends them, without waiting for the pointer to arrive.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "input/held_input.h"
#include "input/keybd.h"
#include "input/markers.h"
#include "playback/action_point.h"
#include "playback/waits.h"
#include "util/text.h"
#include "win/input/send_input_sink.h"
#include "win/input/win_clock.h"
#include "win/input/win_desktop.h"

namespace tv {
namespace {

using tve2e::LogEvent;

// Fixture shared by every test here. Members are built in declaration order, so `desktop` and
// `sink` already exist when `keys` is built from them. `target` is the helper process whose log
// the tests read.
class CrossProcessTest : public ::testing::Test {
 protected:
  WinDesktop desktop;
  SendInputSink sink;
  KeyBd keys{sink, desktop};
  tve2e::TempFolder folder;
  tve2e::LoggingHelper target;

  // Polls the target's log until it holds at least `count` events of `type`, then reads the log
  // again. The result can hold more than `count` events, or fewer if `WaitUntil` gives up, so
  // callers still check the exact size.
  std::vector<LogEvent> WaitForEvents(const std::string& type, size_t count) {
    tve2e::WaitUntil([&] { return target.Log().Read(type).size() >= count; });
    return target.Log().Read(type);
  }
};

TEST_F(CrossProcessTest, ClicksLandOnTheRecordedPixelsWithThePlaybackMarker) {
  ASSERT_TRUE(target.Start(L"tvtarget.exe", folder));
  // Input is sent only once the target's window is in the foreground, so no event goes out before
  // the window is there to log it.
  ASSERT_TRUE(tve2e::WaitUntil([&] { return GetForegroundWindow() == target.Hwnd(); }));
  const Rect v = desktop.VirtualScreen();
  // Four corners of the virtual screen, inset by 0, 1 or 2 pixels, plus two inner points. `right -
  // 1` and `bottom - 1` are used as the last column and row.
  const std::vector<Point> points = {{v.left, v.top},
                                     {v.right - 1, v.bottom - 1},
                                     {v.left + 1, v.bottom - 2},
                                     {v.right - 2, v.top + 1},
                                     {777, 555},
                                     {v.left + 123, v.top + 457}};
  for (const Point& p : points) {
    // `last` starts empty for each point.
    Point last{};
    MoveToActionPoint(keys, desktop, p, {}, false, last);
    SendActionButton(keys, 1, true, p, {}, false);
    SendActionButton(keys, 1, false, p, {}, false);
  }
  const auto downs = WaitForEvents("down", points.size());
  const auto ups = WaitForEvents("up", points.size());
  ASSERT_EQ(downs.size(), points.size());
  ASSERT_EQ(ups.size(), points.size());
  // Events are matched by index, so the target must log them in the order they were sent. Only the
  // downs are checked for y and for the marker.
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(downs[i].Int("x"), points[i].x) << i;
    EXPECT_EQ(downs[i].Int("y"), points[i].y) << i;
    EXPECT_EQ(ups[i].Int("x"), points[i].x) << i;
    EXPECT_EQ(downs[i].Int("extra"), kPlaybackMarker) << i;
  }
}

TEST_F(CrossProcessTest, ADragCutShortIsReleasedWhereThePointerIsWithTheReleaseMarker) {
  ASSERT_TRUE(target.Start(L"tvtarget.exe", folder));
  ASSERT_TRUE(tve2e::WaitUntil([&] { return GetForegroundWindow() == target.Hwnd(); }));
  // The press below goes straight through `keys`. `held.Note` is the only way `held` learns of it,
  // and so the only reason `ReleaseAll` has one button to release.
  HeldInput held;
  keys.MoveMouseTo({300, 200}, kPlaybackMarker);
  keys.SendKeysAt({1}, true, kPlaybackMarker, false, {300, 200});
  held.Note(1, true);
  keys.MoveMouseTo({420, 260}, kPlaybackMarker);
  // The run stops here, before the recorded release; the button goes up where playback last
  // put the pointer.
  EXPECT_EQ(held.ReleaseAll(keys, Point{420, 260}), 1);
  const auto ups = WaitForEvents("up", 1);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].Str("button"), "left");
  EXPECT_EQ(ups[0].Int("x"), 420);
  EXPECT_EQ(ups[0].Int("y"), 260);
  EXPECT_EQ(ups[0].Int("extra"), kReleaseMarker);
  // The high bit of `GetAsyncKeyState` is set while the button is down now, so this checks that
  // the system no longer sees it held.
  EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
}

// A `WaitHost` that always reports playing and never paused, and ignores every balloon and
// indicator call, so waits run without any UI.
class Host : public WaitHost {
 public:
  bool IsPlaying() const override { return true; }
  bool IsPaused() const override { return false; }
  void ShowWindowWaitBalloon(std::u16string_view) override {}
  void ShowPixelWaitBalloon() override {}
  void HideBalloon() override {}
  void ShowPixelIndicator(Point) override {}
  void HidePixelIndicator() override {}
};

TEST_F(CrossProcessTest, FocusWindowBringsAnotherProgramsWindowToTheFrontAtItsPlace) {
  // The rectangle, class and title given here are the ones the action names later. The launch size
  // of 400 by 300 matches the action's, so only the origin has to change, from 500,300 to 150,120.
  ASSERT_TRUE(target.Start(L"tvtarget.exe", folder,
                           {L"--rect", L"500", L"300", L"400", L"300", L"--class", L"TvFocusTarget",
                            L"--title", L"Focus target"}));
  tve2e::OwnWindow own;  // takes the foreground away from the target
  ShowWindow(own.Hwnd(), SW_SHOW);
  SetForegroundWindow(own.Hwnd());
  ASSERT_TRUE(tve2e::WaitUntil([&] { return GetForegroundWindow() == own.Hwnd(); }));

  const WindowHandle h = reinterpret_cast<WindowHandle>(target.Hwnd());
  // The executable name is checked on its own first, so a lookup failure shows up apart from the
  // focus step.
  EXPECT_TRUE(SameFileName(desktop.WindowExeName(h), u"tvtarget.exe"))
      << Utf16ToUtf8(desktop.WindowExeName(h));
  WinClock clock;
  Host host;
  PlaybackWaits waits(desktop, clock, host);
  TMacroAction action(atFocusWindow);
  action.fText = u"tvtarget.exe|Focus target|TvFocusTarget";
  action.fParam1 = 150;
  action.fParam2 = 120;
  action.fParam3 = 400;
  action.fParam4 = 300;
  EXPECT_EQ(waits.FocusWindowAction(action), WaitResult::kGoOn);
  EXPECT_TRUE(tve2e::WaitUntil([&] { return GetForegroundWindow() == target.Hwnd(); }));
  EXPECT_EQ(desktop.WindowRect(h), Rect::FromOriginSize({150, 120}, {400, 300}));
  EXPECT_EQ(waits.MousePosWndOffset(), (Point{0, 0}));
}

}  // namespace
}  // namespace tv
