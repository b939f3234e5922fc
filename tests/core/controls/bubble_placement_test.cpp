#include "controls/bubble_placement.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

// A text that wraps: `width` pixels on one line, `lineHeight` per line.
MeasureText Text(int width, int lineHeight) {
  return [=](int32_t maxWidth) -> Size {
    const int lines = (width + maxWidth - 1) / maxWidth;
    return {std::min(width, maxWidth), lines * lineHeight};
  };
}

const char* Name(BalloonTail t) {
  switch (t) {
    case BalloonTail::TopLeft: return "top left";
    case BalloonTail::TopRight: return "top right";
    case BalloonTail::BottomLeft: return "bottom left";
    case BalloonTail::BottomRight: return "bottom right";
  }
  return "?";
}

// At 96 dpi a one-line text 160 x 15 gives a balloon 187 x 54 (label 12 in, 15 right of it;
// 12 above and below, 15 for the tail); at 144 dpi a 240 x 23 text gives 281 x 82.
struct PlacementCase {
  const char* what;
  BubbleTarget kind;
  Rect target;
  Rect workArea;
  int dpi;
  BalloonTail tail;
  Rect window;
};

constexpr Rect kPrimary{0, 0, 1920, 1040};

const PlacementCase kPlacements[] = {
    {"control in the open: above it, tail at its right end",
     BubbleTarget::Control,
     {500, 500, 600, 520},
     kPrimary,
     96,
     BalloonTail::BottomLeft,
     {582, 444, 769, 498}},
    {"control near the right edge: left of it, tail bottom right",
     BubbleTarget::Control,
     {1700, 500, 1800, 520},
     kPrimary,
     96,
     BalloonTail::BottomRight,
     {1526, 444, 1713, 498}},
    {"control at the top of the screen: below it, tail at the top",
     BubbleTarget::Control,
     {500, 30, 600, 50},
     kPrimary,
     96,
     BalloonTail::TopLeft,
     {582, 52, 769, 106}},
    {"control at the top right corner",
     BubbleTarget::Control,
     {1700, 30, 1800, 50},
     kPrimary,
     96,
     BalloonTail::TopRight,
     {1526, 52, 1713, 106}},
    {"check box: the tail at its box",
     BubbleTarget::CheckBox,
     {500, 500, 620, 517},
     kPrimary,
     96,
     BalloonTail::BottomLeft,
     {502, 444, 689, 498}},
    {"zero-size rectangle",
     BubbleTarget::Rect,
     {500, 500, 500, 500},
     kPrimary,
     96,
     BalloonTail::BottomLeft,
     {487, 444, 674, 498}},
    {"rectangle with a size: beside its right, below its bottom",
     BubbleTarget::Rect,
     {500, 10, 540, 30},
     kPrimary,
     96,
     BalloonTail::TopLeft,
     {527, 32, 714, 86}},
    {"zero-size rectangle in the top right corner",
     BubbleTarget::Rect,
     {1800, 20, 1800, 20},
     kPrimary,
     96,
     BalloonTail::TopRight,
     {1626, 22, 1813, 76}},
    // A monitor left of (and above) the primary: every coordinate negative.
    {"left monitor, near its right edge",
     BubbleTarget::Control,
     {-150, 500, -50, 520},
     {-1280, 0, 0, 1024},
     96,
     BalloonTail::BottomRight,
     {-324, 444, -137, 498}},
    {"left monitor, in the open",
     BubbleTarget::Control,
     {-1200, 500, -1100, 520},
     {-1280, 0, 0, 1024},
     96,
     BalloonTail::BottomLeft,
     {-1118, 444, -931, 498}},
    {"left monitor above the primary, at its top",
     BubbleTarget::Control,
     {-600, -280, -500, -260},
     {-1280, -300, 0, 724},
     96,
     BalloonTail::TopLeft,
     {-518, -258, -331, -204}},
    // Work areas that leave room for a taskbar: their edges count, not the screen's.
    {"taskbar at the top",
     BubbleTarget::Control,
     {500, 80, 600, 100},
     {0, 40, 1920, 1080},
     96,
     BalloonTail::TopLeft,
     {582, 102, 769, 156}},
    {"taskbar at the right",
     BubbleTarget::Control,
     {1550, 500, 1650, 520},
     {0, 0, 1800, 1080},
     96,
     BalloonTail::BottomRight,
     {1376, 444, 1563, 498}},
    // 144 dpi: tail 23, offsets 3 and 5.
    {"144 dpi in the open",
     BubbleTarget::Control,
     {600, 600, 750, 630},
     {0, 0, 2880, 1560},
     144,
     BalloonTail::BottomLeft,
     {722, 515, 1003, 597}},
    {"144 dpi in the top right corner",
     BubbleTarget::Control,
     {2700, 20, 2850, 50},
     {0, 0, 2880, 1560},
     144,
     BalloonTail::TopRight,
     {2439, 53, 2720, 135}},
};

TEST(BubblePlacement, TailAndPlaceFollowThePointAndTheWorkArea) {
  for (const auto& c : kPlacements) {
    SCOPED_TRACE(c.what);
    const auto text = c.dpi == 96 ? Text(160, 15) : Text(240, 23);
    const BubblePlacement p = PlaceBubble(c.kind, c.target, c.workArea, c.dpi, text);
    EXPECT_EQ(p.tail, c.tail) << Name(p.tail);
    EXPECT_EQ(p.window, c.window) << p.window.left << "," << p.window.top << " " << p.window.right
                                  << "," << p.window.bottom;
  }
}

// Wherever the balloon goes, its tail's tip ends within two (scaled) pixels of the point marked,
// on the side of the point the tail faces.
TEST(BubblePlacement, TheTipOfTheTailMarksThePoint) {
  for (int dpi : {96, 144}) {
    const Rect work{-1280, -200, 0, 824};
    for (Point at : {Point{-1000, 400}, Point{-20, 400}, Point{-1000, -190}, Point{-20, -190}}) {
      SCOPED_TRACE(::testing::Message() << dpi << " dpi at " << at.x << "," << at.y);
      const BubblePlacement p =
          PlaceBubble(BubbleTarget::Rect, {at.x, at.y, at.x, at.y}, work, dpi, Text(400, 15));
      const BubbleShape s = ShapeOfBubble(p.tail, p.window.GetSize(), dpi);
      const Point tip = p.window.Origin() + s.tail[2];
      const int slack = ScaleBubble(2, dpi);
      EXPECT_LE(std::abs(tip.x - at.x), slack) << Name(p.tail);
      EXPECT_LE(std::abs(tip.y - at.y), slack) << Name(p.tail);
      // Tip outside the body, base on the body's edge row.
      const Rect body = Rect::FromOriginSize(p.window.Origin() + s.body.Origin(), s.body.GetSize());
      EXPECT_FALSE(body.Contains(tip));
      EXPECT_TRUE(s.body.Contains(s.tail[0]));
      EXPECT_TRUE(s.body.Contains({s.tail[1].x + (TailAtRight(p.tail) ? 0 : -1), s.tail[1].y}));
      // The whole balloon stays in its work area here (the points leave room on every side).
      EXPECT_TRUE(work.ContainsRect(p.window)) << Name(p.tail);
    }
  }
}

TEST(BubbleLayout, LabelAndSizeForEachTailAndResolution) {
  // One short line.
  BubbleLayout below = LayoutBubble(BalloonTail::BottomLeft, 96, Text(160, 15));
  EXPECT_EQ(below.label, (Rect{12, 12, 172, 27}));
  EXPECT_EQ(below.client, (Size{187, 54}));
  EXPECT_EQ(below.checkBox, Rect{});
  BubbleLayout above = LayoutBubble(BalloonTail::TopRight, 96, Text(160, 15));
  EXPECT_EQ(above.label, (Rect{12, 27, 172, 42}));
  EXPECT_EQ(above.client, (Size{187, 54}));
  // A long text wraps at 300 - 12 - 15 and the balloon is 300 wide.
  BubbleLayout wrapped = LayoutBubble(BalloonTail::BottomLeft, 96, Text(700, 15));
  EXPECT_EQ(wrapped.label, (Rect{12, 12, 285, 57}));
  EXPECT_EQ(wrapped.client, (Size{300, 84}));
  // 144 dpi: 450 wide at most, label 18 in, 18 + 23 down below a top tail.
  BubbleLayout big = LayoutBubble(BalloonTail::TopLeft, 144, Text(1050, 23));
  EXPECT_EQ(big.label, (Rect{18, 41, 427, 110}));
  EXPECT_EQ(big.client, (Size{450, 128}));
  // The check box, when shown, comes 18 below the label and the balloon grows to hold it.
  BubbleLayout withBox = LayoutBubble(BalloonTail::BottomLeft, 96, Text(160, 15), Size{200, 17});
  EXPECT_EQ(withBox.checkBox, (Rect{12, 45, 212, 62}));
  EXPECT_EQ(withBox.client, (Size{227, 89}));
  // An empty text still leaves room for the tail and the corners.
  BubbleLayout empty = LayoutBubble(BalloonTail::BottomRight, 96, Text(0, 15));
  EXPECT_GE(empty.client.width, 2 * 15 + 2 * 5);
}

}  // namespace
}  // namespace tv
