/*
 * Plans where a found window goes without moving it. An unchanged rectangle stays put, and a
 * recorded one lying wholly inside any work area is taken as it is. Otherwise the window keeps its
 * corner, shifted into a work area that holds the recorded size.
 */
#include "playback/window_placement.h"

namespace tv {

PlacementPlan PlanWindowPlacement(const Rect& current, const Rect& recorded, bool maximize,
                                  std::span<const MonitorInfo> monitors, const Rect& nearest) {
  PlacementPlan plan;
  plan.origin = current.Origin();
  if (current == recorded) return plan;

  for (const MonitorInfo& m : monitors) {
    if (m.workArea.ContainsRect(recorded)) {
      plan.showNormalFirst = maximize;
      plan.moveTo = recorded;
      plan.origin = recorded.Origin();
      return plan;
    }
  }

  const Size want = recorded.GetSize();
  Rect area = nearest;
  // When the nearest area is too small, the first monitor whose work area holds the recorded size
  // takes its place.
  if (area.Width() < want.width || area.Height() < want.height) {
    const MonitorInfo* large = nullptr;
    for (const MonitorInfo& m : monitors) {
      if (m.workArea.Width() >= want.width && m.workArea.Height() >= want.height) {
        large = &m;
        break;
      }
    }
    if (!large) {
      plan.fits = false;
      return plan;
    }
    area = large->workArea;
  }

  Point origin = current.Origin();
  const Point farCorner{current.left + want.width - 1, current.top + want.height - 1};
  const bool outOfBounds = !area.Contains(origin) || !area.Contains(farCorner);
  if (outOfBounds) {
    // Each axis shifts on its own. With an area from 0 to 1920 and a window at 1500 that is 800
    // wide, x becomes 1120.
    if (current.left < area.left)
      origin.x = area.left;
    else if (current.left + want.width > area.right)
      origin.x = area.right - want.width;
    if (current.top < area.top)
      origin.y = area.top;
    else if (current.top + want.height > area.bottom)
      origin.y = area.bottom - want.height;
  }

  Size size = current.GetSize();
  const bool widthDiffers = size.width != want.width;
  const bool heightDiffers = size.height != want.height;
  // The recorded width always comes back, but a differing height only does when the recorded size
  // fits at the new origin.
  if (widthDiffers ||
      (heightDiffers && area.Contains({origin.x + want.width - 1, origin.y + want.height - 1})))
    size = want;

  if (outOfBounds || size != current.GetSize()) {
    plan.showNormalFirst = maximize;
    plan.moveTo = Rect::FromOriginSize(origin, size);
  }
  plan.origin = origin;
  return plan;
}

}  // namespace tv
