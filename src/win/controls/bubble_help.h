#pragma once
// TBubbleHelpDlg: the speech balloon that points the user at a spot on the screen (a control of
// the settings dialog, a row of the macro tree). One balloon at a time: showing one closes the
// one before. It takes the focus when it appears, so that it can close when the user goes on
// elsewhere: a click on it, Esc, or (with auto-hide) losing the focus hides it, and the window
// that was active before gets the focus back.
#include <windows.h>

#include <string>

namespace tv {

inline constexpr wchar_t kBubbleHelpClass[] = L"TBubbleHelpDlg";

// Points at a control: above it with the tail at its right end (at the box for a check box),
// or below it / left of it where the screen ends.
void ShowBubbleHelpAt(HWND control, const std::u16string& text, bool autoHide);
// Points at a control of a dialog: a group box at its top edge 24 px (scaled) right of its
// left edge, other controls as above; auto-hide on.
void ShowBubbleHelpFor(HWND control, const std::u16string& text);
// Points at a spot of the screen (a rectangle in screen coordinates, often of zero size);
// auto-hide on.
void ShowBubbleHelpAt(const RECT& screenRect, const std::u16string& text);
// Closes and frees the current balloon, if any.
void CloseBubbleHelp();
// The current balloon's window (shown or hidden), null when there is none.
HWND CurrentBubbleHelp();

}  // namespace tv
