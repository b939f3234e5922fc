// The speech balloon as the user meets it: one at a time, closed by a click, by Esc and (with
// auto-hide) by going elsewhere, handing the focus back to the window the user was in; its
// outline has the tail on the side its place calls for.
#include "win/controls/bubble_help.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/bubble_placement.h"
#include "../test_window.h"
#include "win/common/dpi.h"

namespace tv {
namespace {

using testing::PumpUntil;

bool Shown(HWND balloon) { return balloon && IsWindow(balloon) && IsWindowVisible(balloon); }

BOOL CALLBACK CollectBalloon(HWND h, LPARAM lp) {
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  if (lstrcmpW(cls, kBubbleHelpClass) == 0 && IsWindowVisible(h))
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

std::vector<HWND> BalloonsOfThisThread() {
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), CollectBalloon, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A window the user types in: an edit box with the focus, somewhere in the middle of the
// primary monitor.
class BubbleHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<testing::TestWindow>(L"TvBubbleHost", L"Bubble host",
                                                    RECT{200, 200, 700, 500}, RGB(240, 240, 240));
    edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 40, 150, 200, 24,
                            window_->hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(window_->hwnd());
    SetFocus(edit_);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit_; }));
  }
  void TearDown() override {
    CloseBubbleHelp();
    window_.reset();
  }

  // The user is back in the window, typing in the edit box.
  bool FocusIsBack() {
    return PumpUntil([&] { return GetActiveWindow() == window_->hwnd() && GetFocus() == edit_; });
  }

  std::unique_ptr<testing::TestWindow> window_;
  HWND edit_ = nullptr;
};

TEST_F(BubbleHelp, ShowingASecondBalloonClosesTheFirst) {
  ShowBubbleHelpAt(RECT{300, 300, 300, 300}, u"First");
  HWND first = CurrentBubbleHelp();
  ASSERT_TRUE(Shown(first));
  ShowBubbleHelpAt(edit_, u"Second", true);
  HWND second = CurrentBubbleHelp();
  ASSERT_TRUE(Shown(second));
  EXPECT_NE(first, second);
  EXPECT_FALSE(IsWindow(first)) << "the first balloon is freed";
  EXPECT_EQ(BalloonsOfThisThread(), std::vector<HWND>{second});
  CloseBubbleHelp();
  EXPECT_EQ(CurrentBubbleHelp(), nullptr);
  EXPECT_TRUE(BalloonsOfThisThread().empty());
}

// Above each kind of control, the tail where it marks it: a group box 24 px into its top edge,
// a check box at its box, other controls just short of their right end.
TEST_F(BubbleHelp, EachKindOfControlIsMarkedAtItsOwnSpot) {
  auto child = [&](const wchar_t* cls, DWORD style, RECT r) {
    return CreateWindowExW(0, cls, L"Option", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, window_->hwnd(), nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  };
  HWND group = child(L"BUTTON", BS_GROUPBOX, {20, 120, 300, 260});
  HWND check = child(L"BUTTON", BS_AUTOCHECKBOX, {40, 200, 200, 220});
  struct Case {
    const char* what;
    HWND control;
    int tipX;  // from the control's left edge, at 96 dpi
  } cases[] = {
      {"group box", group, 24 + 2},
      {"check box", check, 17},
      {"edit box", edit_, 200 - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowBubbleHelpFor(c.control, u"Here");
    HWND balloon = CurrentBubbleHelp();
    ASSERT_TRUE(Shown(balloon));
    RECT r{}, at{};
    GetWindowRect(c.control, &r);
    GetWindowRect(balloon, &at);
    const int dpi = static_cast<int>(DpiForWindow(balloon));
    const int tail = ScaleBubble(BubbleMetrics::kTail, dpi);
    EXPECT_EQ(at.bottom, r.top - ScaleBubble(2, dpi)) << "not above the control";
    EXPECT_EQ(at.left + tail, r.left + ScaleBubble(c.tipX, dpi)) << "the tail marks another spot";
  }
}

TEST_F(BubbleHelp, ItTakesTheFocusAndEscGivesItBack) {
  ShowBubbleHelpAt(edit_, u"Press Esc", true);
  HWND balloon = CurrentBubbleHelp();
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == balloon; }))
      << "the balloon must have the focus to close when it loses it";
  // Esc as the keyboard delivers it: to the window with the focus.
  PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(PumpUntil([&] { return !Shown(balloon); })) << "Esc closes the balloon";
  EXPECT_TRUE(FocusIsBack());
}

// The balloon holds the focus only to notice losing it: a key typed meanwhile reaches the box
// the user was typing in.
TEST_F(BubbleHelp, TypingGoesOnWhereTheUserWas) {
  for (bool autoHide : {true, false}) {
    SCOPED_TRACE(autoHide ? "auto-hide on" : "auto-hide off");
    SetWindowTextW(edit_, L"");
    ShowBubbleHelpAt(edit_, u"Keep typing", autoHide);
    HWND balloon = CurrentBubbleHelp();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == balloon; }));
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW('7', MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(GetFocus(), WM_KEYDOWN, '7', scan | 1);
    EXPECT_TRUE(PumpUntil([&] {
      wchar_t text[16] = {};
      GetWindowTextW(edit_, text, 16);
      return std::wstring(text) == L"7";
    })) << "the key was lost";
    EXPECT_TRUE(FocusIsBack());
    EXPECT_EQ(Shown(balloon), !autoHide);
  }
}

TEST_F(BubbleHelp, AClickOnTheBalloonOrItsTextClosesIt) {
  for (bool onText : {false, true}) {
    SCOPED_TRACE(onText ? "on the text" : "on the balloon's margin");
    ShowBubbleHelpAt(edit_, u"Click me somewhere", true);
    HWND balloon = CurrentBubbleHelp();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == balloon; }));
    RECT r{};
    GetWindowRect(balloon, &r);
    HWND label = FindWindowExW(balloon, nullptr, L"STATIC", nullptr);
    ASSERT_TRUE(label);
    RECT text{};
    GetWindowRect(label, &text);
    // The middle of the text, or the body's margin left of it.
    const POINT at = onText ? POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2}
                            : POINT{r.left + Scale(balloon, 6), text.top + 1};
    ASSERT_EQ(WindowFromPoint(at), onText ? label : balloon);
    SetCursorPos(at.x, at.y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
    EXPECT_TRUE(PumpUntil([&] { return !Shown(balloon); }));
    EXPECT_TRUE(FocusIsBack());
  }
}

TEST_F(BubbleHelp, LosingTheFocusClosesItOnlyWithAutoHide) {
  testing::TestWindow other(L"TvBubbleOther", L"Elsewhere", RECT{750, 200, 1000, 400},
                            RGB(200, 220, 240));
  for (bool autoHide : {true, false}) {
    SCOPED_TRACE(autoHide ? "auto-hide on" : "auto-hide off");
    ShowBubbleHelpAt(edit_, u"Go elsewhere", autoHide);
    HWND balloon = CurrentBubbleHelp();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == balloon; }));
    // The user goes on in another window, and stays there.
    SetForegroundWindow(other.hwnd());
    if (autoHide) {
      EXPECT_TRUE(PumpUntil([&] { return !Shown(balloon); }));
    } else {
      // Give a stray hide every chance to arrive before looking.
      PumpUntil([] { return false; }, 300);
      EXPECT_TRUE(Shown(balloon));
    }
    EXPECT_EQ(GetActiveWindow(), other.hwnd()) << "the balloon took the focus back";
    SetForegroundWindow(window_->hwnd());
    SetFocus(edit_);
    ASSERT_TRUE(FocusIsBack());
  }
}

TEST_F(BubbleHelp, TheOutlineHasItsTailOnTheSideChosen) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
  const RECT& work = mi.rcWork;
  struct Case {
    POINT at;
    BalloonTail tail;
  } cases[] = {
      {{work.left + 200, work.top + 300}, BalloonTail::BottomLeft},
      {{work.right - 20, work.top + 300}, BalloonTail::BottomRight},
      {{work.left + 200, work.top + 5}, BalloonTail::TopLeft},
      {{work.right - 20, work.top + 5}, BalloonTail::TopRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "at " << c.at.x << "," << c.at.y);
    ShowBubbleHelpAt(RECT{c.at.x, c.at.y, c.at.x, c.at.y}, u"Where is my tail?");
    HWND balloon = CurrentBubbleHelp();
    ASSERT_TRUE(Shown(balloon));
    RECT r{};
    GetWindowRect(balloon, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int t = ScaleBubble(BubbleMetrics::kTail, static_cast<int>(DpiForWindow(balloon)));
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(balloon, rgn), ERROR);
    // In the band of the tail's end: a point inside the tail, just beside its straight side;
    // the same point mirrored to the other side of the balloon and the band's middle lie
    // outside. At the other end the body reaches the window's edge.
    const bool right = TailAtRight(c.tail), top = TailAtTop(c.tail);
    const int y = top ? 2 * t / 3 : h - 1 - 2 * t / 3;
    const int x = right ? w - t - 3 : t + 3;
    const int mirroredX = right ? t + 3 : w - t - 3;
    EXPECT_TRUE(PtInRegion(rgn, x, y)) << "no tail where it belongs";
    EXPECT_FALSE(PtInRegion(rgn, mirroredX, y)) << "a tail on the wrong side";
    EXPECT_FALSE(PtInRegion(rgn, w / 2, y)) << "the body reaches into the tail's band";
    EXPECT_TRUE(PtInRegion(rgn, w / 2, top ? h - 1 : 0)) << "a tail at the wrong end";
    // Rounded corners: the body's corner pixels are cut off.
    const int bodyTop = top ? t : 0, bodyBottom = top ? h - 1 : h - t - 1;
    for (POINT corner :
         {POINT{0, bodyTop}, POINT{w - 1, bodyTop}, POINT{0, bodyBottom}, POINT{w - 1, bodyBottom}})
      EXPECT_FALSE(PtInRegion(rgn, corner.x, corner.y)) << corner.x << "," << corner.y;
    // The body reaches the window's edges between the corners.
    EXPECT_TRUE(PtInRegion(rgn, 0, (bodyTop + bodyBottom) / 2));
    EXPECT_TRUE(PtInRegion(rgn, w - 1, (bodyTop + bodyBottom) / 2));
    DeleteObject(rgn);
  }
}

}  // namespace
}  // namespace tv
