#pragma once
// Where a focus-window action puts the window it found: back at its recorded place and size
// when a monitor's work area can hold it, otherwise shifted into the nearest work area that is
// large enough.
#include <optional>
#include <span>

#include "platform/desktop.h"
#include "platform/geometry.h"

namespace tv {

struct PlacementPlan {
  bool fits = true;  // false: no work area is large enough for the recorded size
  // Restore a maximized window to normal before moving it.
  bool showNormalFirst = false;
  std::optional<Rect> moveTo;  // nullopt: leave the window where it is
  Point origin;                // the window's top-left corner once placed
};

// `current` is the window's rectangle now, `recorded` the one the action holds; `nearest` the
// work area of the monitor nearest to the window; `monitors` all monitors in system order.
PlacementPlan PlanWindowPlacement(const Rect& current, const Rect& recorded, bool maximize,
                                  std::span<const MonitorInfo> monitors, const Rect& nearest);

}  // namespace tv
