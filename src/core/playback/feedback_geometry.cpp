#include "playback/feedback_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "playback/mouse_path.h"

namespace tv {

namespace {

constexpr int32_t kCrossClient = 159;
constexpr int32_t kCrossArm = 50;
constexpr int32_t kCrossPen = 3;
constexpr int32_t kPixelMarkClient = 31;
constexpr int32_t kPathMargin = 24;
constexpr int32_t kPathPen = 2;
constexpr int32_t kPathStepPixels = 18;
constexpr int32_t kArrowSize = 10;

// The centre of a client area as the feedback windows place it on their point.
Point CenterOf(int32_t width, int32_t height) { return {width / 2 + 1, height / 2 + 1}; }

int32_t Sign(int64_t v) { return (v > 0) - (v < 0); }

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The point the arrow of a recorded path takes its direction from: walking back from the end
// over the earlier end points while both coordinates keep moving the way the step after them
// does.
Point RecordedPathArrowBase(std::span<const Point> ends, Point start) {
  // ends[0] is the head's end point; the followers' end points come after it.
  const size_t followers = ends.size() - 1;
  if (followers < 2) return start;
  size_t j = ends.size() - 2;
  while (j >= 1) {
    const int64_t ax = static_cast<int64_t>(ends[j].x) - ends[j - 1].x;
    const int64_t ay = static_cast<int64_t>(ends[j].y) - ends[j - 1].y;
    const int64_t bx = static_cast<int64_t>(ends[j + 1].x) - ends[j].x;
    const int64_t by = static_cast<int64_t>(ends[j + 1].y) - ends[j].y;
    const bool same = ax != 0 && ay != 0 && Sign(ax) == Sign(bx) && Sign(ay) == Sign(by);
    if (!same) break;
    --j;
  }
  return ends[j];
}

}  // namespace

Color ButtonColor(int32_t button) {
  static constexpr Color kColors[] = {0x0000FF, 0x00FF00, 0x000000, 0xFF0000, 0x00FFFF};
  if (button >= 1 && button <= 5) return kColors[button - 1];
  return kDefaultFeedbackColor;
}

int32_t ScaleLength(int32_t length, int32_t dpi) {
  if (dpi <= 0) dpi = 96;
  return static_cast<int32_t>((static_cast<int64_t>(length) * dpi + 48) / 96);
}

CrossLayout LayoutCross(Point screen, int32_t dpi) {
  const int32_t size = ScaleLength(kCrossClient, dpi);
  const Point center = CenterOf(size, size);
  return {Rect::FromOriginSize(screen - center, {size, size}), center, ScaleLength(kCrossArm, dpi),
          ScaleLength(kCrossPen, dpi)};
}

PixelMarkLayout LayoutPixelMark(Point screen, int32_t dpi) {
  const int32_t size = ScaleLength(kPixelMarkClient, dpi);
  const Point center = CenterOf(size, size);
  return {Rect::FromOriginSize(screen - center, {size, size}), center};
}

bool ArrowHead(Point base, Point tip, int32_t size, std::array<Point, 3>& out) {
  const double dx = static_cast<double>(tip.x) - base.x;
  const double dy = static_cast<double>(tip.y) - base.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return false;
  const double ux = dx / length, uy = dy / length;
  const Point back{tip.x - static_cast<int32_t>(std::nearbyint(size * ux)),
                   tip.y - static_cast<int32_t>(std::nearbyint(size * uy))};
  const Point side{static_cast<int32_t>(std::nearbyint(size * uy)),
                   static_cast<int32_t>(std::nearbyint(-size * ux))};
  out = {tip, back + side, back - side};
  return true;
}

MovePathDrawing LayoutMovePath(PathShape shape, std::span<const Point> points, Point offset,
                               const Rect& desktop, int32_t dpi) {
  MovePathDrawing d;
  d.pen = ScaleLength(kPathPen, dpi);
  if (points.size() < 2) return d;
  const Point s = points.front();
  const Point e = points.back();
  const int64_t dx = std::llabs(static_cast<int64_t>(e.x) - s.x);
  const int64_t dy = std::llabs(static_cast<int64_t>(e.y) - s.y);

  // The window, in screen pixels, before it is cut to the desktop.
  int64_t left = 0, top = 0, width = 0, height = 0;
  switch (shape) {
    case PathShape::kDirect:
      left = desktop.left;
      top = desktop.top;
      width = desktop.Width();
      height = desktop.Height();
      break;
    case PathShape::kLinear: {
      const int32_t margin = ScaleLength(kPathMargin, dpi);
      width = dx + 2 * margin;
      height = dy + 2 * margin;
      left = static_cast<int64_t>(std::min(s.x, e.x)) + offset.x - margin;
      top = static_cast<int64_t>(std::min(s.y, e.y)) + offset.y - margin;
      break;
    }
    case PathShape::kCurve: {
      // The curve's bow can reach beyond the rectangle of its end points.
      const int64_t side = 2 * (dx + dy);
      width = height = side;
      left = static_cast<int64_t>(std::min(s.x, e.x)) + offset.x - side / 2;
      top = static_cast<int64_t>(std::min(s.y, e.y)) + offset.y - side / 2;
      break;
    }
  }
  auto clamp = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
  };
  const Rect wanted{clamp(left), clamp(top), clamp(left + width), clamp(top + height)};
  // Nothing outside the desktop can be seen; a window that large would only cost memory.
  d.window = Intersect(wanted, desktop);
  const Point origin = d.window.Origin();
  auto client = [&](Point p) { return p + offset - origin; };

  Point base = s;
  switch (shape) {
    case PathShape::kDirect:
      d.polyline.push_back(client(s));
      for (size_t i = 1; i < points.size(); ++i) d.polyline.push_back(client(points[i]));
      base = RecordedPathArrowBase(points.subspan(1), s);
      break;
    case PathShape::kLinear: {
      const int32_t n = GlideStepCount(s, e, kPathStepPixels);
      for (int32_t k = 0; k < n; ++k) d.polyline.push_back(client(LinearStepPoint(s, e, k, n)));
      if (n == 0) d.polyline.push_back(client(s));
      break;
    }
    case PathShape::kCurve: {
      const int32_t n = GlideStepCount(s, e, kPathStepPixels);
      if (n < 2) {
        d.polyline.push_back(client(s));
      } else {
        const CurveControls c = CurveControlPoints(s, e);
        for (int32_t k = 0; k < n; ++k)
          d.polyline.push_back(client(BezierPoint(s, c, e, static_cast<double>(k) / n)));
        base = BezierPoint(s, c, e, static_cast<double>(n - 2) / n);
      }
      break;
    }
  }
  if (d.polyline.back() != client(e)) d.polyline.push_back(client(e));
  // A base on the tip itself gives no direction: take the start instead.
  if (base == e) base = s;
  d.arrowBase = client(base);
  d.hasArrow = ArrowHead(d.arrowBase, client(e), ScaleLength(kArrowSize, dpi), d.arrow);
  return d;
}

}  // namespace tv
