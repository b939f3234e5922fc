/*
 * Runs one action dialog at a time: it copies the stored context, points the copy at this call's
 * memory, builds the dialog for the kind, shows it modally over the owner and runs afterDialog
 * once it has closed.
 */
#include "win/dialogs/action_dialog_runner.h"

namespace tv {

WinActionDialogs::WinActionDialogs(MacroDlgContext context, std::function<HWND()> owner)
    : context_(std::move(context)), owner_(std::move(owner)) {}

bool WinActionDialogs::RunActionDialog(ActionDialogKind dialog, TMacroAction& action,
                                       const std::u16string* caption, DialogMemory& memory) {
  // The copy keeps the stored context from holding a pointer to one caller's memory.
  MacroDlgContext context = context_;
  context.memory = &memory;
  std::unique_ptr<TMacroDlg> dlg = CreateActionDialog(dialog, context);
  if (!dlg) return false;
  dlg->SetMacroAction(&action);
  const bool ok = dlg->ShowModal(owner_ ? owner_() : nullptr, caption);
  // The dialog is destroyed before afterDialog runs.
  dlg.reset();
  if (afterDialog) afterDialog();
  return ok;
}

}  // namespace tv
