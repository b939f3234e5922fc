#pragma once
// The program's windows as another process reads them: texts of windows, dialog items, spin
// boxes and message boxes, and the status bar. Every read is bounded in time, so a busy or hung
// program fails the test instead of stopping it.
#include <windows.h>

#include <string>
#include <vector>

namespace tve2e {

// WM_GETTEXT (up to 1023 characters).
std::wstring TextOf(HWND window);
void SetTextOf(HWND window, const std::wstring& text);
// A dialog item's text.
std::wstring ChildText(HWND dialog, int id);
// The number in a spin edit's text box (its Edit child), and setting it.
std::wstring SpinBoxText(HWND spin);
void SetSpinBoxText(HWND spin, const std::wstring& text);
// A message box's text.
std::wstring MessageBoxText(HWND box);
// The texts of a window's static children, one after another.
std::wstring StaticTexts(HWND window);
// The length of a status bar panel's text, or -1 without a status bar or an answer. The
// length carries no pointer, so it can be asked across processes.
int StatusPanelLength(HWND main, int panel);
// A status bar panel's text, read through a buffer in the program's process; empty when it
// cannot be read.
std::wstring StatusPanelText(HWND main, int panel);
// The tips of the icons in the shell's notification area, read through buffers in the shell's
// process.
std::vector<std::wstring> TrayTips();
// The window that has the keyboard focus in the window's thread.
HWND FocusOf(HWND window);
// Panel 1 of the status bar says "Recording" while a recording runs.
bool IsRecording(HWND main);

}  // namespace tve2e
