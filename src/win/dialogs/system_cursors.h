#pragma once
// The system's standard pointers replaced while an action dialog takes clicks from anywhere on
// the screen, so that the user sees the clicks are being taken up; and put back afterwards.
#include <windows.h>

namespace tv {

// The first swap keeps a copy of each of the 16 standard pointers; every swap installs a copy
// of `image` as each of them.
void SwapSystemCursors(HCURSOR image);
// Puts the kept copies back; nothing when the pointers are the user's own.
void RestoreSystemCursors();
bool SystemCursorsSwapped();

// The pixel dialog's pointer (the program's COLORPICKER pointer): a ring with a cross whose
// centre is the hot spot, drawn for the screen's resolution. Owned by the program, never freed.
HCURSOR ColorPickerCursor();

// The timers of an action dialog that takes input from the screen: its 250 ms tick, and the
// watch whether the pointer is over the dialog.
inline constexpr UINT_PTR kCaptureTimerId = 1;
inline constexpr UINT kCaptureTimerMs = 250;
inline constexpr UINT_PTR kPointerWatchId = 2;
inline constexpr UINT kPointerWatchMs = 50;

}  // namespace tv
