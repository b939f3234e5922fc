#pragma once
// THelpButton: a push button that asks the application for help by its keyword when clicked.
// Its dialog passes each WM_COMMAND to HelpButtonClicked, which answers for help buttons.
// Help requests go to the handler the main window installs (it opens the online manual).
#include <windows.h>

#include <functional>
#include <string>

namespace tv {

HWND CreateHelpButton(HWND parent, int id, const std::wstring& caption,
                      const std::u16string& keyword, HFONT font = nullptr);
void SetHelpKeyword(HWND button, const std::u16string& keyword);
// The button's keyword; empty for other windows.
std::u16string HelpKeyword(HWND button);
// When `control` is a help button: asks for help by its keyword and returns true.
bool HelpButtonClicked(HWND control);

using HelpHandler = std::function<void(const std::u16string& keyword)>;
void SetApplicationHelp(HelpHandler handler);
// Asks the application for help by keyword; nothing when no handler is installed.
void ApplicationHelp(const std::u16string& keyword);
bool HasApplicationHelp();

}  // namespace tv
