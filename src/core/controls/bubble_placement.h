#pragma once
// Where the speech balloon stands and how it is laid out: the tail side chosen from the point it
// marks and the work area of that point's monitor, the window's place beside the target, the
// label inside, and the outline (a rounded body with a tail) that the window's region and its
// border both follow. Lengths are designed at 96 dpi and scaled to the monitor's.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/geometry.h"

namespace tv {

// A tail at the bottom: the balloon stands above the point it marks; at the top: below it.
enum class BalloonTail : uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };

constexpr bool TailAtTop(BalloonTail t) {
  return t == BalloonTail::TopLeft || t == BalloonTail::TopRight;
}
constexpr bool TailAtRight(BalloonTail t) {
  return t == BalloonTail::TopRight || t == BalloonTail::BottomRight;
}

// What the balloon points at: a check box and other controls by their screen rectangle, or a
// screen rectangle (often of zero size) marking a spot.
enum class BubbleTarget : uint8_t { CheckBox, Control, Rect };

// The balloon's own lengths at 96 dpi.
struct BubbleMetrics {
  static constexpr int kTail = 15;          // the tail's size, and its tip's indent from a side
  static constexpr int kRadius = 5;         // the body's rounded corners
  static constexpr int kLabelLeft = 12;     // the label's indent from the left edge
  static constexpr int kLabelTop = 12;      // and from the body's top edge
  static constexpr int kMarginRight = 15;   // room right of the label
  static constexpr int kMarginBottom = 12;  // room below the label (or the check box)
  static constexpr int kCheckBoxGap = 18;   // from the label's bottom to the check box
  static constexpr int kMaxWidth = 300;     // the widest balloon
};

int ScaleBubble(int length96, int dpi);

struct BubbleLayout {
  Size client;    // the window's size (the balloon has no frame)
  Rect label;     // in client coordinates
  Rect checkBox;  // empty while the check box is hidden
};

// The size the word-wrapped text takes when it may be at most `maxWidth` wide.
using MeasureText = std::function<Size(int32_t maxWidth)>;

// Lays the balloon out for a tail side: the label below the body's top margin (below the tail
// too when it is at the top), the optional check box under the label, width at most 300 scaled.
BubbleLayout LayoutBubble(BalloonTail tail, int dpi, const MeasureText& measure,
                          std::optional<Size> checkBox = std::nullopt);

struct BubblePlacement {
  BalloonTail tail = BalloonTail::BottomLeft;
  Rect window;  // in screen coordinates
  BubbleLayout layout;
};

// Places the balloon at `target` (screen coordinates): above it with the tail at the bottom left
// unless that would pass the right edge of `workArea` (then the tail is at the right and the
// balloon stands left of the point) or its top (then it stands below, tail at the top).
BubblePlacement PlaceBubble(BubbleTarget kind, const Rect& target, const Rect& workArea, int dpi,
                            const MeasureText& measure,
                            std::optional<Size> checkBox = std::nullopt);

// The outline in client coordinates: the body with rounded corners (`radius`) and the tail, a
// triangle whose straight side stands on the body's edge and whose tip (tail[2]) lies on the
// window's edge, kTail scaled in from its side.
struct BubbleShape {
  Rect body;
  int radius = 0;
  Point tail[3];
};
BubbleShape ShapeOfBubble(BalloonTail tail, Size client, int dpi);

}  // namespace tv
