/*
 * Drives the mouse for a playback action at a point shifted by a window offset. MoveToActionPoint
 * moves there either by relative steps from the last position reached or by absolute coordinates,
 * using the virtual screen's origin. SendActionButton presses or releases the button, giving the
 * point only in absolute mode.
 */
#include "playback/action_point.h"

#include "input/markers.h"

namespace tv {

bool MoveToActionPoint(KeyBd& keys, Desktop& desktop, Point point, Point windowOffset,
                       bool relativeMouseMove, Point& lastRelativePos) {
  const Point target = point + windowOffset;
  if (relativeMouseMove) {
    const Point delta = target - lastRelativePos;
    // The next relative move starts from here. For example, targets (100,50) then (120,40) send
    // deltas (20,-10).
    lastRelativePos = target;
    return keys.MoveMouse(delta.x, delta.y, true, 0, 0, kPlaybackMarker);
  }
  const Rect desk = desktop.VirtualScreen();
  return keys.MoveMouse(target.x, target.y, false, -desk.left, -desk.top, kPlaybackMarker);
}

bool SendActionButton(KeyBd& keys, uint16_t code, bool press, Point point, Point windowOffset,
                      bool relativeMouseMove) {
  // Succeeds only when exactly one input was sent.
  if (relativeMouseMove) return keys.SendKeys({code}, press, kPlaybackMarker, false) == 1;
  return keys.SendKeysAt({code}, press, kPlaybackMarker, false, point + windowOffset) == 1;
}

}  // namespace tv
