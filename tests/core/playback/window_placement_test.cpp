/*
 * Runs a table of cases through PlanWindowPlacement against a fixed pair of monitors and checks
 * the plan it returns. The pair is a left monitor at negative x and a primary monitor whose work
 * area is 40 pixels shorter than its bounds. Each case gives the window's current rectangle, the
 * recorded one, the maximize flag and the work area that counts as nearest. The expected values
 * are the fits flag, whether to show the window normally first, the optional move target and the
 * resulting origin. Expected positions follow from x, y, width and height: a 400-wide window at x
 * 1700 crosses 1920, so it is shifted to 1920 - 400 = 1520.
 */
#include "playback/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/fake_desktop.h"

namespace tv {
namespace {

using testing::At;

// A monitor left of the primary one (negative coordinates) and the primary with a task bar.
const std::vector<MonitorInfo> kTwoMonitors = {
    {At(-1920, 0, 1920, 1080), At(-1920, 0, 1920, 1080), false},
    {At(0, 0, 1920, 1080), At(0, 0, 1920, 1040), true},
};
// Work area of the left monitor, passed as the nearest area for the case that hangs off its
// top-left corner.
const Rect kLeftArea = kTwoMonitors[0].workArea;
// The primary's work area ends at y 1040, so a 300-high window at y 900 has to be shifted up to
// 1040 - 300 = 740.
const Rect kPrimaryArea = kTwoMonitors[1].workArea;

TEST(WindowPlacement, Cases) {
  // One row of the table: the four inputs to PlanWindowPlacement, then the expected fields of the
  // plan.
  struct Case {
    const char* name;
    Rect current;
    Rect recorded;
    bool maximize;
    Rect nearest;
    bool fits;
    bool showNormalFirst;
    // Empty when the window is expected to stay where it is.
    std::optional<Rect> moveTo;
    // Where the window ends up, whether or not it is moved.
    Point origin;
  } cases[] = {
      {"at its place: stays",
       At(100, 100, 400, 300),
       At(100, 100, 400, 300),
       false,
       kPrimaryArea,
       true,
       false,
       std::nullopt,
       {100, 100}},
      {"moved 100 right on a monitor that holds the recorded place: moved back",
       At(200, 100, 400, 300),
       At(100, 100, 400, 300),
       false,
       kPrimaryArea,
       true,
       false,
       At(100, 100, 400, 300),
       {100, 100}},
      {"recorded on the monitor left of the primary",
       At(100, 100, 400, 300),
       At(-1800, 50, 400, 300),
       false,
       kPrimaryArea,
       true,
       false,
       At(-1800, 50, 400, 300),
       {-1800, 50}},
      {"resized: gets the recorded size back",
       At(100, 100, 640, 480),
       At(100, 100, 400, 300),
       false,
       kPrimaryArea,
       true,
       false,
       At(100, 100, 400, 300),
       {100, 100}},
      {"maximize flag: restored to normal before the move",
       At(-8, -8, 1936, 1056),
       At(100, 100, 400, 300),
       true,
       kPrimaryArea,
       true,
       true,
       At(100, 100, 400, 300),
       {100, 100}},
      {"recorded place off every work area, window inside: keeps its place",
       At(300, 200, 400, 300),
       At(1700, 900, 400, 300),
       false,
       kPrimaryArea,
       true,
       false,
       std::nullopt,
       {300, 200}},
      {"recorded place off every work area, window hanging off the right: shifted in",
       At(1700, 200, 400, 300),
       At(1800, 900, 400, 300),
       false,
       kPrimaryArea,
       true,
       false,
       At(1520, 200, 400, 300),
       {1520, 200}},
      {"hanging off the left and top of the left monitor: shifted to its corner",
       At(-1950, -20, 400, 300),
       At(-1930, -10, 400, 300),
       false,
       kLeftArea,
       true,
       false,
       At(-1920, 0, 400, 300),
       {-1920, 0}},
      {"below the primary's task bar: shifted up",
       At(100, 900, 400, 300),
       At(1800, 950, 400, 300),
       false,
       kPrimaryArea,
       true,
       false,
       At(100, 740, 400, 300),
       {100, 740}},
      {"only the height differs and fits: recorded height",
       At(300, 200, 400, 300),
       At(1700, 900, 400, 500),
       false,
       kPrimaryArea,
       true,
       false,
       At(300, 200, 400, 500),
       {300, 200}},
      {"only the height differs, would hang below the work area: shifted up and resized",
       At(300, 700, 400, 300),
       At(1700, 900, 400, 500),
       false,
       kPrimaryArea,
       true,
       false,
       At(300, 540, 400, 500),
       {300, 540}},
      {"width differs: recorded size, placed where the window is",
       At(300, 200, 300, 300),
       At(1700, 900, 400, 500),
       false,
       kPrimaryArea,
       true,
       false,
       At(300, 200, 400, 500),
       {300, 200}},
      {"taller than the primary's work area: shifted into the left monitor, which holds it",
       At(100, 100, 400, 300),
       At(100, -10, 400, 1060),
       false,
       kPrimaryArea,
       true,
       false,
       At(-400, 20, 400, 1060),
       {-400, 20}},
      {"larger than every work area: cannot be placed",
       At(100, 100, 400, 300),
       At(0, 0, 4000, 300),
       false,
       kPrimaryArea,
       false,
       false,
       std::nullopt,
       {100, 100}},
  };
  for (const Case& c : cases) {
    // Every case uses the same two monitors and differs only in the rectangles, the flag and the
    // nearest area.
    const PlacementPlan plan =
        PlanWindowPlacement(c.current, c.recorded, c.maximize, kTwoMonitors, c.nearest);
    EXPECT_EQ(plan.fits, c.fits) << c.name;
    // A plan that does not fit is checked for that flag alone; its other fields are not compared.
    if (!c.fits) continue;
    EXPECT_EQ(plan.showNormalFirst, c.showNormalFirst) << c.name;
    // Both must be empty, or both hold the same rectangle.
    EXPECT_EQ(plan.moveTo, c.moveTo) << c.name;
    EXPECT_EQ(plan.origin, c.origin) << c.name;
  }
}

}  // namespace
}  // namespace tv
