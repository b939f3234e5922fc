// Where the feedback windows stand and what they draw: the cross, the path with its arrowhead
// in the three path shapes, the pixel mark; at 96 and 144 dpi, and left of the primary monitor.
#include "playback/feedback_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv {
namespace {

const Rect kScreenArea{0, 0, 1920, 1080};
const Rect kLeftMonitor{-1920, 0, 1920, 1080};  // a second monitor left of the primary

TEST(FeedbackColors, ButtonsHaveTheirColoursAndAnythingElseTheDefault) {
  EXPECT_EQ(ButtonColor(1), 0x0000FFu);
  EXPECT_EQ(ButtonColor(2), 0x00FF00u);
  EXPECT_EQ(ButtonColor(3), 0x000000u);
  EXPECT_EQ(ButtonColor(4), 0xFF0000u);
  EXPECT_EQ(ButtonColor(5), 0x00FFFFu);
  for (int32_t other : {-1, 0, 6, 65}) EXPECT_EQ(ButtonColor(other), 0x7F00FFu) << other;
  for (int32_t b = 1; b <= 6; ++b) EXPECT_NE(ButtonColor(b), kFeedbackColorKey);
}

TEST(CrossLayout, CentresOnThePointWithFiftyPixelArmsScaledByDpi) {
  CrossLayout c = LayoutCross({500, 300}, 96);
  EXPECT_EQ(c.window, Rect::FromOriginSize({420, 220}, {159, 159}));
  EXPECT_EQ(c.center, (Point{80, 80}));
  EXPECT_EQ(c.window.Origin() + c.center, (Point{500, 300}));
  EXPECT_EQ(c.arm, 50);
  EXPECT_EQ(c.pen, 3);

  c = LayoutCross({-1500, 20}, 144);
  EXPECT_EQ(c.window.Width(), 239);
  EXPECT_EQ(c.arm, 75);
  EXPECT_EQ(c.window.Origin() + c.center, (Point{-1500, 20}));
  EXPECT_GE(c.center.x - c.arm - c.pen, 0) << "the arms fit the window";
  EXPECT_LT(c.center.x + c.arm + c.pen, c.window.Width());

  const PixelMarkLayout p = LayoutPixelMark({-3, -7}, 120);
  EXPECT_EQ(p.window.Width(), 39);
  EXPECT_EQ(p.window.Origin() + p.center, (Point{-3, -7}));
}

TEST(MovePathLayout, StraightPathWindowHasA24PixelMargin) {
  const std::vector<Point> pts = {{100, 100}, {300, 200}};
  MovePathDrawing d = LayoutMovePath(PathShape::kLinear, pts, {}, kScreenArea, 96);
  EXPECT_EQ(d.window, Rect::FromOriginSize({76, 76}, {248, 148}));
  EXPECT_EQ(d.polyline.front(), (Point{24, 24}));
  EXPECT_EQ(d.polyline.back(), (Point{224, 124}));
  // n = floor(223.6 / 18) = 12 steps, then the end point.
  EXPECT_EQ(d.polyline.size(), 13u);
  EXPECT_EQ(d.arrowBase, (Point{24, 24}));

  d = LayoutMovePath(PathShape::kLinear, pts, {}, kScreenArea, 144);
  EXPECT_EQ(d.window, Rect::FromOriginSize({64, 64}, {272, 172}));
  EXPECT_EQ(d.pen, 3);
}

TEST(MovePathLayout, WindowOffsetShiftsTheWindowNotTheDrawing) {
  const std::vector<Point> pts = {{-1800, 400}, {-1600, 500}};
  const MovePathDrawing a = LayoutMovePath(PathShape::kLinear, pts, {}, kLeftMonitor, 96);
  const MovePathDrawing b = LayoutMovePath(PathShape::kLinear, pts, {30, -20}, kLeftMonitor, 96);
  EXPECT_EQ(a.window.Origin(), (Point{-1824, 376}));
  EXPECT_EQ(b.window.Origin(), (Point{-1794, 356}));
  EXPECT_EQ(a.polyline, b.polyline);
}

TEST(MovePathLayout, DirectPathCoversTheDesktopAndDrawsEveryRecordedPoint) {
  const std::vector<Point> pts = {{-100, 10}, {-90, 20}, {-80, 30}, {-70, 40}, {-60, 40}};
  const MovePathDrawing d = LayoutMovePath(PathShape::kDirect, pts, {5, 0}, kLeftMonitor, 96);
  EXPECT_EQ(d.window, kLeftMonitor);
  std::vector<Point> want;
  for (Point p : pts) want.push_back(p + Point{5, 0} - kLeftMonitor.Origin());
  EXPECT_EQ(d.polyline, want);
  // The last step is horizontal: the walk back stops at once.
  EXPECT_EQ(d.arrowBase, want[3]);
}

TEST(MovePathLayout, DirectPathArrowBaseWalksBackWhileTheDirectionHolds) {
  // End points turn at (30, 30), then run down-right to the end.
  const std::vector<Point> pts = {{0, 0}, {10, 40}, {30, 30}, {40, 40}, {50, 50}, {60, 60}};
  const MovePathDrawing d = LayoutMovePath(PathShape::kDirect, pts, {}, kScreenArea, 96);
  EXPECT_EQ(d.arrowBase, (Point{30, 30}));
  // Fewer than two followers: the base is the start.
  const std::vector<Point> two = {{0, 0}, {10, 10}, {20, 20}};
  EXPECT_EQ(LayoutMovePath(PathShape::kDirect, two, {}, kScreenArea, 96).arrowBase, (Point{0, 0}));
}

TEST(MovePathLayout, CurvedPathFollowsTheBezierAndEndsOnTheEndPoint) {
  const std::vector<Point> pts = {{200, 200}, {500, 260}};
  const MovePathDrawing d = LayoutMovePath(PathShape::kCurve, pts, {}, kScreenArea, 96);
  // A square of twice the summed distances around the corner of the end points, (-160, -160)
  // to (560, 560), cut to the desktop.
  EXPECT_EQ(d.window, (Rect{0, 0, 560, 560}));
  const Point origin = d.window.Origin();
  EXPECT_EQ(d.polyline.front() + origin, (Point{200, 200}));
  EXPECT_EQ(d.polyline.back() + origin, (Point{500, 260}));
  // n = floor(305.9 / 18) = 16 curve points, then the end point.
  EXPECT_EQ(d.polyline.size(), 17u);
  // The curve bows below the straight line (the control points lie under it).
  EXPECT_GT(d.polyline[8].y + origin.y, 230);
}

TEST(MovePathLayout, HugePathsAreCutToTheDesktop) {
  const std::vector<Point> pts = {{-1900, 10}, {1900, 1000}};
  const MovePathDrawing d = LayoutMovePath(PathShape::kCurve, pts, {}, kLeftMonitor, 96);
  EXPECT_EQ(d.window, kLeftMonitor);
  EXPECT_EQ(d.polyline.front() + d.window.Origin(), (Point{-1900, 10}));
}

TEST(ArrowHead, TenPixelsBackAndTenAside) {
  std::array<Point, 3> a;
  ASSERT_TRUE(ArrowHead({0, 0}, {100, 0}, 10, a));
  EXPECT_EQ(a[0], (Point{100, 0}));
  EXPECT_EQ(a[1], (Point{90, -10}));
  EXPECT_EQ(a[2], (Point{90, 10}));
  ASSERT_TRUE(ArrowHead({0, 0}, {-30, -40}, 10, a));  // u = (-0.6, -0.8)
  EXPECT_EQ(a[0], (Point{-30, -40}));
  // back = (-24, -32); aside = 10 * (u.y, -u.x) = (-8, 6)
  EXPECT_EQ(a[1], (Point{-32, -26}));
  EXPECT_EQ(a[2], (Point{-16, -38}));
  EXPECT_FALSE(ArrowHead({5, 5}, {5, 5}, 10, a));
}

}  // namespace
}  // namespace tv
