#pragma once
// Bringing the pointer to the point of a mouse action during playback.
#include "input/keybd.h"
#include "platform/desktop.h"
#include "platform/geometry.h"

namespace tv {

// Moves the pointer to `point` shifted by the focused window's offset. In relative mode the
// pointer moves by the distance from `lastRelativePos`, which then becomes the new point;
// otherwise it moves absolutely over the virtual desktop. True when the move was accepted.
bool MoveToActionPoint(KeyBd& keys, Desktop& desktop, Point point, Point windowOffset,
                       bool relativeMouseMove, Point& lastRelativePos);

}  // namespace tv
