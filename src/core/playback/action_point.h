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

// Presses or releases the mouse button `code` of a button or click action after
// MoveToActionPoint. In absolute mode the button event carries the point too, so the button
// lands there even if the pointer was moved in between; in relative mode it goes where the
// pointer is. True when the event was accepted.
bool SendActionButton(KeyBd& keys, uint16_t code, bool press, Point point, Point windowOffset,
                      bool relativeMouseMove);

}  // namespace tv
