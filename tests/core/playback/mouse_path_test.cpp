// Speeds, step sizes and the straight and curved glide paths of playback.
#include "playback/mouse_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv {
namespace {

// Each row is ms × 100 / speed, rounded half to even. For example, 50 ms at 30% is 166.67, which
// gives 167, and 5 ms at 200% is 2.5, which gives 2. Durations of zero or less give 0. A speed of
// zero or below is played as 100%, so 50 ms stays 50.
TEST(ScaledTime, DividesBySpeedAndRoundsHalfToEven) {
  struct Case {
    int64_t ms;
    int32_t speed;
    uint32_t want;
  } cases[] = {
      {50, 200, 25},     {50, 30, 167},
      {50, 100, 50},     {5, 200, 2},  // 2.5 rounds to even
      {15, 200, 8},                    // 7.5 rounds to even
      {1000, 1, 100000}, {0, 50, 0},
      {-40, 100, 0},     {50, 0, 50},  // a damaged file's speed plays at normal speed
      {50, -20, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaledTime(c.ms, c.speed), c.want) << c.ms << " ms at " << c.speed << "%";
}

// The step size grows with speed: 18 pixels at 100%, clamped to 14 at 10% and below and to 31
// above 1000%. Speed 0 gives 18, the same as 100%. The pause between steps falls from 6 ms at slow
// speeds to 2 ms at normal speed and to 0 above 400%.
TEST(GlideTables, StepSizeAndStepPauseFollowTheSpeed) {
  const std::vector<std::pair<int32_t, int32_t>> delta = {
      {1, 14},   {10, 14},  {11, 15},  {25, 15},   {50, 16},   {80, 17},   {100, 18}, {101, 19},
      {125, 19}, {150, 20}, {175, 21}, {200, 22},  {300, 23},  {400, 24},  {500, 25}, {600, 26},
      {700, 27}, {800, 28}, {900, 29}, {1000, 30}, {1001, 31}, {5000, 31}, {0, 18}};
  for (auto [speed, want] : delta) EXPECT_EQ(MouseDelta(speed), want) << speed;
  const std::vector<std::pair<int32_t, int32_t>> delay = {{1, 6},   {20, 6},  {21, 5},  {40, 5},
                                                          {60, 4},  {80, 3},  {81, 2},  {100, 2},
                                                          {125, 2}, {126, 1}, {400, 1}, {401, 0}};
  for (auto [speed, want] : delay) EXPECT_EQ(MouseSpeedDelay(speed), want) << speed;
}

// The distance is 100 and the step size 18, so 100 / 18 = 5.55 floors to 5 steps. Step k lands on
// k × 100 / 5, and the end point itself is not among the k < n points.
TEST(LinearGlide, StepsEveryEighteenPixelsAtNormalSpeed) {
  const Point s{0, 0}, e{100, 0};
  const int32_t n = GlideStepCount(s, e, MouseDelta(100));
  ASSERT_EQ(n, 5);
  std::vector<int32_t> xs;
  for (int32_t k = 0; k < n; ++k) {
    const Point p = LinearStepPoint(s, e, k, n);
    EXPECT_EQ(p.y, 0);
    xs.push_back(p.x);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 20, 40, 60, 80}));
}

TEST(LinearGlide, RoundsDownAlsoLeftOfAndAboveTheStart) {
  // A second monitor left of the primary one: negative coordinates.
  const Point s{-1000, 300}, e{-1100, 250};
  // The distance is sqrt(100² + 50²) = 111.8, and 111.8 / 18 = 6.2 floors to 6 steps.
  const int32_t n = GlideStepCount(s, e, 18);  // |SE| = 111.8
  ASSERT_EQ(n, 6);
  EXPECT_EQ(LinearStepPoint(s, e, 0, n), s);
  // Step 1 moves -100 / 6 = -16.67 and -50 / 6 = -8.33. Both are floored, not truncated toward
  // zero, giving -17 and -9.
  EXPECT_EQ(LinearStepPoint(s, e, 1, n), (Point{-1017, 291}));  // floor(-16.67), floor(-8.33)
  // Equal start and end points give zero steps.
  EXPECT_EQ(GlideStepCount(s, s, 18), 0);
}

// The control points depend on the direction and length of the move. Short moves put both control
// points on the midpoint. For example, (951 - 1000) / 2 = -24.5 truncates to -24, which gives 976.
TEST(CurveGlide, ControlPointsByDirection) {
  const Point s{1000, 1000};
  struct Case {
    Point e;
    CurveControls want;
  } cases[] = {
      // Short moves: both control points on the midpoint, a straight line.
      {{1050, 1050}, {{1025, 1025}, {1025, 1025}}},
      {{951, 1003}, {{976, 1001}, {976, 1001}}},  // halves truncated toward zero
      {{1600, 1030}, {{1100, 1100}, {1500, 1100}}},
      {{400, 970}, {{900, 900}, {500, 900}}},
      {{1030, 1600}, {{900, 1100}, {900, 1500}}},
      {{970, 400}, {{1100, 900}, {1100, 500}}},
      {{1600, 1300}, {{1000, 1050}, {1500, 1300}}},
      {{1600, 700}, {{1100, 1000}, {1600, 750}}},
      {{400, 1300}, {{900, 1000}, {400, 1250}}},
      {{400, 700}, {{1000, 950}, {1100, 700}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CurveControlPoints(s, c.e), c.want) << c.e.x << "," << c.e.y;
}

TEST(CurveGlide, ShortCurveIsAStraightLineFromStartToEnd) {
  const Point s{10, 20}, e{60, 70};
  const CurveControls c = CurveControlPoints(s, e);
  EXPECT_EQ(BezierPoint(s, c, e, 0.0), s);
  EXPECT_EQ(BezierPoint(s, c, e, 1.0), e);
  // t is accumulated in floating point, and the loop stops before 1.0, which is checked separately
  // above.
  for (double t = 0.1; t < 1.0; t += 0.1) {
    const Point p = BezierPoint(s, c, e, t);
    EXPECT_LE(std::abs((p.x - s.x) - (p.y - s.y)), 1) << t;
  }
}

// The pause per step is the base wait (2) in the middle, 3 at 20% and 80% progress, 13 at 10% and
// 90%, and 23 on the final step.
TEST(CurveGlide, StepPausesAreLongerAtStartAndEnd) {
  // n = 10: progress 10, 20, ..., 100 percent.
  std::vector<int32_t> waits;
  for (int32_t k = 0; k < 10; ++k) waits.push_back(CurveStepWait(k, 10, 2));
  EXPECT_EQ(waits, (std::vector<int32_t>{13, 3, 2, 2, 2, 2, 2, 3, 13, 23}));
}

}  // namespace
}  // namespace tv
