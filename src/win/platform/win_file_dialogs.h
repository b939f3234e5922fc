#pragma once
// The standard open and save dialogs of Windows, and the other small things the document
// commands ask of the system.
#include <windows.h>

#include <functional>

#include "app/document_commands.h"
#include "platform/file_dialogs.h"

namespace tv {

class WinFileDialogs final : public FileDialogs {
 public:
  // `owner` gives the window that owns the dialogs when they are shown.
  explicit WinFileDialogs(std::function<HWND()> owner = {}) : owner_(std::move(owner)) {}
  std::optional<std::u16string> ShowFileDialog(const FileDialogRequest& request) override;

 private:
  std::function<HWND()> owner_;
};

// "Name|*.x|All|*.*" as the dialogs want it: parts separated and ended by NUL, a NUL at the end.
std::wstring DialogFilter(const std::u16string& filter);

// Monitors and virtual desktop in physical pixels.
VirtualDesktop CurrentVirtualDesktop();
// Now, in the user's short date and long time format.
std::u16string LocalDateTimeText();
void OpenUrl(HWND owner, const std::u16string& url);

}  // namespace tv
