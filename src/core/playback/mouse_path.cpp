/*
 * Computes how playback glides the pointer: how far each step moves, how long each pause lasts,
 * and where each point of a straight or curved glide lies. Step sizes and pauses come from stepped
 * tables, looked up by the effective speed. A straight glide splits the move into equal steps
 * rounded down; a curved glide samples a cubic Bézier curve whose inner control points depend on
 * the move's direction and length. Results are clamped to the int32 or uint32 range.
 */
#include "playback/mouse_path.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tv {

namespace {

// One table row: every speed up to upTo maps to value. Rows ascend by upTo, so the first match is
// the narrowest band.
struct SpeedStep {
  int32_t upTo;
  int32_t value;
};

constexpr SpeedStep kMouseDelta[] = {{10, 14},  {25, 15},  {50, 16},  {80, 17},  {100, 18},
                                     {125, 19}, {150, 20}, {175, 21}, {200, 22}, {300, 23},
                                     {400, 24}, {500, 25}, {600, 26}, {700, 27}, {800, 28},
                                     {900, 29}, {1000, 30}};
constexpr int32_t kMouseDeltaAbove = 31;

constexpr SpeedStep kMouseSpeedDelay[] = {{20, 6}, {40, 5}, {60, 4}, {80, 3}, {125, 2}, {400, 1}};
constexpr int32_t kMouseSpeedDelayAbove = 0;

// Returns the first row whose upTo is at least speed, else `above`. For example, speed 100 in
// kMouseDelta gives 18, and speed 1001 gives 31.
template <size_t N>
int32_t Lookup(const SpeedStep (&table)[N], int32_t above, int32_t speed) {
  for (const SpeedStep& s : table)
    if (speed <= s.upTo) return s.value;
  return above;
}

// Round half to even, as the pauses of recorded macros have always been rounded.
int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

int32_t Clamp32(double v) {
  if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

// Example: 1000 ms at speed 200 gives 1000 / 2.0 = 500. At speed 0 the effective speed is 100, so
// it stays 1000.
uint32_t ScaledTime(int64_t ms, int32_t speed) {
  if (ms <= 0) return 0;
  const double scaled = static_cast<double>(ms) / (EffectiveSpeed(speed) / 100.0);
  if (scaled >= std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(RoundEven(scaled));
}

int32_t MouseDelta(int32_t speed) {
  return Lookup(kMouseDelta, kMouseDeltaAbove, EffectiveSpeed(speed));
}

int32_t MouseSpeedDelay(int32_t speed) {
  return Lookup(kMouseSpeedDelay, kMouseSpeedDelayAbove, EffectiveSpeed(speed));
}

// Example: from (0,0) to (30,40) with 18-pixel steps, the distance 50 / 18 rounds down to 2 steps.
int32_t GlideStepCount(Point from, Point to, int32_t stepPixels) {
  if (stepPixels <= 0) return 0;
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  return Clamp32(std::floor(std::sqrt(dx * dx + dy * dy) / stepPixels));
}

// floor rounds toward minus infinity: with k=1, n=2, going from 0 to -5, stepX is -2.5, which
// gives -3.
Point LinearStepPoint(Point from, Point to, int32_t k, int32_t n) {
  if (n <= 0) return from;
  const double stepX = (static_cast<double>(to.x) - from.x) / n;
  const double stepY = (static_cast<double>(to.y) - from.y) / n;
  return {Clamp32(from.x + std::floor(k * stepX)), Clamp32(from.y + std::floor(k * stepY))};
}

CurveControls CurveControlPoints(Point s, Point e) {
  const int64_t dx = static_cast<int64_t>(e.x) - s.x;
  const int64_t dy = static_cast<int64_t>(e.y) - s.y;
  const int32_t x6 = static_cast<int32_t>(std::llabs(dx) / 6);
  const int32_t y6 = static_cast<int32_t>(std::llabs(dy) / 6);
  const bool shortX = std::llabs(dx) <= 80;
  const bool shortY = std::llabs(dy) <= 80;
  // Within 80 pixels on both axes, both controls sit on the midpoint, so the curve is a straight
  // line.
  if (shortX && shortY) {
    // Integer halves truncate toward zero.
    const Point mid{static_cast<int32_t>(s.x + dx / 2), static_cast<int32_t>(s.y + dy / 2)};
    return {mid, mid};
  }
  // For a mostly horizontal move, both controls shift by a sixth of |dx| in y: downward when going
  // right, upward when going left.
  if (shortY) {
    if (dx > 0) return {{s.x + x6, s.y + x6}, {e.x - x6, s.y + x6}};
    return {{s.x - x6, s.y - x6}, {e.x + x6, s.y - x6}};
  }
  if (shortX) {
    if (dy > 0) return {{s.x - y6, s.y + y6}, {s.x - y6, e.y - y6}};
    return {{s.x + y6, s.y - y6}, {s.x + y6, e.y + y6}};
  }
  if (dx > 0 && dy > 0) return {{s.x, s.y + y6}, {e.x - x6, e.y}};
  if (dx > 0) return {{s.x + x6, s.y}, {e.x, e.y + y6}};
  if (dy > 0) return {{s.x - x6, s.y}, {e.x, e.y - y6}};
  return {{s.x, s.y - y6}, {s.x + x6, e.y}};
}

Point BezierPoint(Point s, const CurveControls& c, Point e, double t) {
  const double u = 1.0 - t;
  const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
  const double x = a * s.x + b * c.c1.x + cc * c.c2.x + d * e.x;
  const double y = a * s.y + b * c.c1.y + cc * c.c2.y + d * e.y;
  return {Clamp32(std::trunc(x)), Clamp32(std::trunc(y))};
}

// g is the progress in percent after step k. Example with n=10: k=0 gives g=10 and waits
// speedDelay+11, while k=9 gives g=100 and waits speedDelay+21.
int32_t CurveStepWait(int32_t k, int32_t n, int32_t speedDelay) {
  if (n <= 0) return speedDelay;
  const int64_t g = RoundEven((static_cast<double>(k) + 1) * 100.0 / n);
  if (g <= 20) return static_cast<int32_t>(speedDelay + 21 - g);
  if (g >= 80) return static_cast<int32_t>(speedDelay + g - 79);
  return speedDelay;
}

}  // namespace tv
