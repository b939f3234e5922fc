#pragma once
// The action dialogs as the editor reaches them: the launcher (one dialog at a time, the
// values kept for the program run) over the Win32 dialogs, owned by the main window.
#include <windows.h>

#include <functional>
#include <memory>

#include "dialogs/action_dialogs.h"
#include "win/dialogs/macro_dlg.h"

namespace tv {

class WinActionDialogs final : public ActionDialogRunner {
 public:
  // `owner` gives the window the dialogs are centred on (the main window).
  WinActionDialogs(MacroDlgContext context, std::function<HWND()> owner);

  ActionDialogLauncher& Launcher() { return launcher_; }
  bool RunActionDialog(ActionDialogKind dialog, TMacroAction& action, const std::u16string* caption,
                       DialogMemory& memory) override;

  // Runs after every dialog (the main window takes the hook back if it had it).
  std::function<void()> afterDialog;

 private:
  MacroDlgContext context_;
  std::function<HWND()> owner_;
  ActionDialogs launcher_{*this};
};

}  // namespace tv
