#pragma once
// What the on-screen feedback of playback draws and where: the cross over a click, the path of
// a mouse move with its arrowhead, the mark over an awaited pixel. Sizes are designed at 96 dpi
// and scaled by the dpi of the monitor the feedback shows on; positions are screen pixels of
// the virtual desktop and may be negative.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/desktop.h"
#include "platform/geometry.h"

namespace tv {

// The colour that the feedback windows leave transparent (the colour key): a dark green that
// no button colour uses.
inline constexpr Color kFeedbackColorKey = 0x008000;
// The pen of a point or path that belongs to no button.
inline constexpr Color kDefaultFeedbackColor = 0x7F00FF;

// The pen colour of a mouse button code: 1 left red, 2 right bright green, 3 black, 4 middle
// blue, 5 first extra button yellow; any other code the default colour.
Color ButtonColor(int32_t button);

// A design length at 96 dpi scaled to `dpi`.
int32_t ScaleLength(int32_t length, int32_t dpi);

// How mouse moves are shown and played: jumps, straight glides, curved glides.
enum class PathShape : uint8_t { kDirect = 0, kLinear = 1, kCurve = 2 };

// The cross over a click or a point: a square window whose centre lies on the point.
struct CrossLayout {
  Rect window;   // screen
  Point center;  // client
  int32_t arm;   // half the length of each line
  int32_t pen;   // line width
};
CrossLayout LayoutCross(Point screen, int32_t dpi);

// The mark over a pixel that playback waits for.
struct PixelMarkLayout {
  Rect window;   // screen
  Point center;  // client: the awaited pixel
};
PixelMarkLayout LayoutPixelMark(Point screen, int32_t dpi);

// The drawn path of a mouse move or of a whole recorded mouse path.
struct MovePathDrawing {
  Rect window;                  // screen; never larger than the virtual desktop
  std::vector<Point> polyline;  // client; from the start point to the end point
  bool hasArrow = false;        // false when start and end are the same point
  std::array<Point, 3> arrow;   // client: the tip (the end point) and the two wings
  Point arrowBase;              // client: where the arrow's direction is taken from
  int32_t pen = 2;
};

// `points` are the start point of the first move followed by the end point of every move of
// the path, in order (at least two). `offset` shifts everything, as the recorded window now
// stands elsewhere. `desktop` is the virtual desktop.
MovePathDrawing LayoutMovePath(PathShape shape, std::span<const Point> points, Point offset,
                               const Rect& desktop, int32_t dpi);

// The arrowhead at `tip` pointing away from `base`: the tip and two wings `size` pixels back
// and aside. Nullopt-like: returns false when base and tip are the same point.
bool ArrowHead(Point base, Point tip, int32_t size, std::array<Point, 3>& out);

}  // namespace tv
