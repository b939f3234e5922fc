#pragma once
// How playback glides the pointer: the step size and step pause for a speed, pauses scaled by
// the speed, the straight and the curved path between two points.
#include <cstdint>

#include "platform/geometry.h"

namespace tv {

// A speed in percent that playback can divide by: anything below 1 (a damaged file) plays at
// normal speed.
inline constexpr int32_t EffectiveSpeed(int32_t speed) { return speed > 0 ? speed : 100; }

// A time recorded at normal speed as it plays at `speed` percent: t / (speed / 100), to the
// nearest millisecond (ties to even). Never negative.
uint32_t ScaledTime(int64_t ms, int32_t speed);

// Pixels per gliding step at `speed` percent (14 at 10% up to 31 above 1000%).
int32_t MouseDelta(int32_t speed);
// Milliseconds between gliding steps at `speed` percent (6 up to 20%, 0 above 400%).
int32_t MouseSpeedDelay(int32_t speed);

// The number of gliding steps between two points: the distance divided by the step size,
// rounded down.
int32_t GlideStepCount(Point from, Point to, int32_t stepPixels);

// Step k (0..n-1) of a straight glide of n steps: from + floor(k * (to - from) / n).
Point LinearStepPoint(Point from, Point to, int32_t k, int32_t n);

// The two inner control points of the cubic Bézier curve a curved glide follows: a bow whose
// shape depends on the direction, or the straight line's midpoint for short moves.
struct CurveControls {
  Point c1;
  Point c2;
  friend bool operator==(const CurveControls&, const CurveControls&) = default;
};
CurveControls CurveControlPoints(Point from, Point to);

// The point of the curve from, c1, c2, to at t (0..1), each coordinate truncated toward zero.
Point BezierPoint(Point from, const CurveControls& controls, Point to, double t);

// The pause after step k of n of a curved glide: longer at the start and the end, so the
// pointer speeds up and slows down.
int32_t CurveStepWait(int32_t k, int32_t n, int32_t speedDelay);

}  // namespace tv
