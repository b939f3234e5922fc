// The feedback windows on the real screen: where they stand, that only their drawing shows and
// clicks pass through them, the hover timer that ends a preview, the blinking pixel mark; and
// the completion event that tells another program a playback ran to its end.
#include "win/playback/feedback_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_window.h"
#include "win/common/dpi.h"
#include "win/playback/completion_event.h"

namespace tv {
namespace {

using testing::PumpUntil;
using testing::TestWindow;

COLORREF ScreenPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

Rect WindowRectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return {r.left, r.top, r.right, r.bottom};
}

class FeedbackWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(below.hwnd());
    ASSERT_TRUE(windows.Create());
    SetForegroundWindow(below.hwnd());
    PumpUntil([&] { return GetForegroundWindow() == below.hwnd(); }, 5000);
  }
  void TearDown() override { windows.HideAll(); }

  // A white window under everything the tests show.
  TestWindow below{
      L"TvFeedbackBelow", L"Below", {0, 0, 900, 700}, RGB(255, 255, 255), WS_POPUP | WS_VISIBLE};
  WinFeedbackWindows windows;
};

TEST_F(FeedbackWindowsTest, CrossIsATopMostClickThroughWindowCentredOnThePoint) {
  int hoverChecks = 0;
  windows.SetHoverCheck([&](size_t action) {
    EXPECT_EQ(action, 7u);
    ++hoverChecks;
    return true;
  });
  windows.ShowCross(7, {500, 300}, ButtonColor(1));
  HWND cross = windows.Cross().hwnd();
  ASSERT_TRUE(IsWindowVisible(cross));
  const CrossLayout layout = LayoutCross({500, 300}, static_cast<int32_t>(DpiAtPoint({500, 300})));
  EXPECT_EQ(WindowRectOf(cross), layout.window);

  const LONG_PTR ex = GetWindowLongPtrW(cross, GWL_EXSTYLE);
  const LONG_PTR bits[] = {WS_EX_TOPMOST, WS_EX_NOACTIVATE, WS_EX_TOOLWINDOW, WS_EX_LAYERED,
                           WS_EX_TRANSPARENT};
  for (LONG_PTR bit : bits) EXPECT_TRUE(ex & bit) << std::hex << bit;
  EXPECT_EQ(GetForegroundWindow(), below.hwnd()) << "showing takes no focus";
  EXPECT_NE(WindowFromPoint({500 + 20, 300}), cross) << "clicks pass through";

  // Only the drawing shows: the arm in red, the white window beside it.
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(500 + 30, 300) == RGB(255, 0, 0); }, 5000))
      << std::hex << ScreenPixel(500 + 30, 300);
  EXPECT_EQ(ScreenPixel(500 + 30, 300 + 20), RGB(255, 255, 255));

  // The preview lasts while the pointer rests on its row.
  EXPECT_TRUE(PumpUntil([&] { return hoverChecks >= 2; }));
  EXPECT_TRUE(IsWindowVisible(cross));
}

TEST_F(FeedbackWindowsTest, PreviewHidesOnceThePointerLeftItsRow) {
  int hidden = 0;
  windows.SetHoverCheck([](size_t) { return false; });
  windows.SetOnHidden([&] { ++hidden; });
  windows.ShowCross(0, {400, 400}, kDefaultFeedbackColor);
  EXPECT_TRUE(IsWindowVisible(windows.Cross().hwnd()));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(windows.Cross().hwnd()); }));
  EXPECT_EQ(hidden, 1);
}

TEST_F(FeedbackWindowsTest, StraightPathWindowSpansThePathWithItsMargin) {
  windows.SetHoverCheck([](size_t) { return true; });
  windows.ShowPath(3, PathShape::kLinear, {{100, 100}, {300, 200}}, {0, 0}, ButtonColor(4));
  HWND move = windows.Move().hwnd();
  ASSERT_TRUE(IsWindowVisible(move));
  const int32_t dpi = static_cast<int32_t>(DpiAtPoint({100, 100}));
  const int32_t m = ScaleLength(24, dpi);
  EXPECT_EQ(WindowRectOf(move), (Rect{100 - m, 100 - m, 300 + m, 200 + m}));
  // The line from start to end is drawn in the middle button's blue.
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(200, 150) == RGB(0, 0, 255); }, 5000))
      << std::hex << ScreenPixel(200, 150);
  EXPECT_EQ(ScreenPixel(150, 190), RGB(255, 255, 255));
  windows.HideAll();
  EXPECT_FALSE(IsWindowVisible(move));
  EXPECT_TRUE(windows.Move().Drawing.polyline.empty()) << "a hidden path forgets its points";
}

TEST_F(FeedbackWindowsTest, PixelMarkBlinksAndLeavesTheAwaitedPixelUncovered) {
  windows.ShowPixelMark(2, {600, 500}, false, RGB(0, 200, 0));
  HWND mark = windows.PixelMark().hwnd();
  EXPECT_TRUE(windows.PixelMark().Blinking());
  int hides = 0, shows = 0;
  bool wasVisible = IsWindowVisible(mark);
  EXPECT_TRUE(PumpUntil([&] {
    const bool v = IsWindowVisible(mark);
    if (v != wasVisible) (v ? shows : hides)++;
    wasVisible = v;
    if (v) {
      EXPECT_EQ(ScreenPixel(600, 500), RGB(255, 255, 255)) << "the centre is a hole";
    }
    return hides >= 1 && shows >= 1;
  }));
  windows.HidePixelMark();
  EXPECT_FALSE(IsWindowVisible(mark));
  EXPECT_FALSE(windows.PixelMark().Blinking());
}

TEST(CompletionEvent, IsSetOnlyWhenAnotherProgramCreatedIt) {
  const wchar_t* name = L"Global\\TVErrEvent";
  EXPECT_FALSE(SignalCompletionEvent(name));
  EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, name), nullptr) << "never created by the program";
  HANDLE waiting = CreateEventW(nullptr, TRUE, FALSE, name);
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(SignalCompletionEvent(name));
  EXPECT_EQ(WaitForSingleObject(waiting, 0), WAIT_OBJECT_0);
  CloseHandle(waiting);
}

}  // namespace
}  // namespace tv
