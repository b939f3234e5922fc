// TtvMain: the transfer's port to companion programs, with the name dialog.
#include <windows.h>

#include "transfer/transfer.h"
#include "win/dialogs/input_dlg.h"
#include "win/shell/main_window.h"
#include "win/transfer/companion_port.h"

namespace tv {

void TtvMain::CreateTransferPorts() {
  CompanionWindowHooks hooks;
  hooks.mainWindow = [this] { return hwnd(); };
  hooks.askName = [this](const std::u16string& caption, const std::u16string& prompt,
                         const std::u16string& proposed) {
    return ShowInputDlg(hwnd(), *texts_, caption, prompt, proposed);
  };
  hooks.notify = [this](const std::u16string& text, const std::u16string& caption, uint32_t flags) {
    Notify(text, caption, flags);
  };
  hooks.isClosing = [this] { return closing_; };
  hooks.endProgram = [this] {
    // The macro has been handed over: the program ends without asking anything more.
    ending_ = true;
    CloseMainWindow();
  };
  companion_ = std::make_unique<WinCompanionPort>(std::move(hooks));
}

}  // namespace tv
