#pragma once
// The accessible object of a drop list: the system's standard object for its window (name from
// its label, place, focus, parent), seen as a combo box whose value is the shown text, so that
// screen readers read it as they read a ComboBox.
#include <windows.h>

namespace tv {

// The answer to WM_GETOBJECT for the drop list `hwnd`; 0 when none can be made.
LRESULT DropListAccessibleObject(HWND hwnd, WPARAM wParam, LPARAM lParam);

}  // namespace tv
