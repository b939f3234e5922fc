/*
 * Works out the speech balloon's size, its label and check-box rectangles, its place on screen and
 * its outline. All of these come from 96-dpi lengths scaled by ScaleBubble. PlaceBubble first lays
 * the balloon out with the tail at the bottom left to test whether it fits, picks the tail side,
 * then lays it out again for that side. ShapeOfBubble takes the client size from such a layout and
 * needs the same tail side, so the region and the border match the window.
 */
#include "controls/bubble_placement.h"

#include <algorithm>

namespace tv {

int ScaleBubble(int length96, int dpi) {
  if (dpi <= 0) dpi = 96;
  // Rounds to the nearest pixel: 15 at 144 dpi is (2160 + 48) / 96 = 23. A dpi of 0 or less counts
  // as 96.
  return (length96 * dpi + 48) / 96;
}

BubbleLayout LayoutBubble(BalloonTail tail, int dpi, const MeasureText& measure,
                          std::optional<Size> checkBox) {
  using M = BubbleMetrics;
  const int tailSize = ScaleBubble(M::kTail, dpi);
  const int left = ScaleBubble(M::kLabelLeft, dpi);
  const int rightMargin = ScaleBubble(M::kMarginRight, dpi);
  const int maxWidth = ScaleBubble(M::kMaxWidth, dpi);
  // At 96 dpi the label may be at most 300 - 12 - 15 = 273 wide.
  const int labelMax = std::max(1, maxWidth - left - rightMargin);

  BubbleLayout out;
  Size text = measure ? measure(labelMax) : Size{};
  const int labelWidth = std::clamp(text.width, 0, labelMax);
  const int top = ScaleBubble(M::kLabelTop, dpi) + (TailAtTop(tail) ? tailSize : 0);
  out.label = Rect::FromOriginSize({left, top}, {labelWidth, std::max(0, text.height)});
  int contentRight = out.label.right;
  int contentBottom = out.label.bottom;
  if (checkBox) {
    out.checkBox = Rect::FromOriginSize(
        {left, out.label.bottom + ScaleBubble(M::kCheckBoxGap, dpi)}, *checkBox);
    contentRight = std::max(contentRight, out.checkBox.right);
    contentBottom = out.checkBox.bottom;
  }
  // Wide enough for the tail and the rounded corners however short the text is.
  const int narrowest = 2 * tailSize + 2 * ScaleBubble(M::kRadius, dpi);
  // At 96 dpi narrowest is 2 * 15 + 2 * 5 = 40, so even an empty label gives a 40-wide balloon.
  out.client.width =
      std::clamp(contentRight + rightMargin, narrowest, std::max(narrowest, maxWidth));
  out.client.height =
      contentBottom + ScaleBubble(M::kMarginBottom, dpi) + (TailAtTop(tail) ? 0 : tailSize);
  return out;
}

BubblePlacement PlaceBubble(BubbleTarget kind, const Rect& target, const Rect& workArea, int dpi,
                            const MeasureText& measure, std::optional<Size> checkBox) {
  const int tailSize = ScaleBubble(BubbleMetrics::kTail, dpi);
  const Point p = target.Origin();

  BubblePlacement out;
  out.tail = BalloonTail::BottomLeft;
  out.layout = LayoutBubble(out.tail, dpi, measure, checkBox);
  const int firstWidth = out.layout.client.width;
  const int firstHeight = out.layout.client.height;
  // For a Rect target only the origin's x counts; the other targets add their own width.
  const int reach =
      kind == BubbleTarget::Rect ? p.x + firstWidth : p.x + target.Width() + firstWidth;
  if (reach > workArea.right) out.tail = BalloonTail::BottomRight;
  if (p.y - firstHeight < workArea.top)
    out.tail = out.tail == BalloonTail::BottomRight ? BalloonTail::TopRight : BalloonTail::TopLeft;
  // A top tail moves the label down by the tail's size but leaves the client size as it was, so
  // the fit test above still holds for this final layout.
  out.layout = LayoutBubble(out.tail, dpi, measure, checkBox);

  const int width = out.layout.client.width;
  const int height = out.layout.client.height;
  int left = 0;
  if (TailAtRight(out.tail)) {
    // The tip then stands at left + width - tailSize, which is 2 scaled pixels left of p.x.
    left = p.x + tailSize - width - ScaleBubble(2, dpi);
  } else {
    // With the tail at the left the tip lies at left + tailSize. That is 17 scaled pixels right of
    // a check box's left edge, 3 left of a control's right edge, or 2 right of a Rect's right
    // edge.
    switch (kind) {
      case BubbleTarget::CheckBox: left = p.x - tailSize + ScaleBubble(17, dpi); break;
      case BubbleTarget::Control:
        left = p.x + target.Width() - tailSize - ScaleBubble(3, dpi);
        break;
      case BubbleTarget::Rect: left = target.right - tailSize + ScaleBubble(2, dpi); break;
    }
  }
  const int top = TailAtTop(out.tail) ? target.bottom + ScaleBubble(2, dpi)
                                      : p.y - height - ScaleBubble(2, dpi);
  out.window = Rect::FromOriginSize({left, top}, {width, height});
  return out;
}

BubbleShape ShapeOfBubble(BalloonTail tail, Size client, int dpi) {
  const int t = ScaleBubble(BubbleMetrics::kTail, dpi);
  const int w = client.width;
  const int h = client.height;
  BubbleShape s;
  s.radius = ScaleBubble(BubbleMetrics::kRadius, dpi);
  // The straight side of the tail runs along x = tipX, its slanted side back to the body edge
  // one tail size further in; the base overlaps the body's edge row so the two join seamlessly.
  const int tipX = TailAtRight(tail) ? w - t : t;
  const int baseFar = TailAtRight(tail) ? tipX - t : tipX + t;
  if (TailAtTop(tail)) {
    s.body = {0, t, w, h};
    s.tail[0] = {tipX, t + 1};
    s.tail[1] = {baseFar, t + 1};
    s.tail[2] = {tipX, 0};
  } else {
    s.body = {0, 0, w, h - t};
    s.tail[0] = {tipX, h - t - 1};
    s.tail[1] = {baseFar, h - t - 1};
    s.tail[2] = {tipX, h};
  }
  return s;
}

}  // namespace tv
