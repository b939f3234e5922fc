#pragma once
// The launcher of the action dialogs: opens the dialog that fits an action kind, for a new
// action or for a copy of an existing one, one dialog at a time. The dialogs themselves run
// behind ActionDialogRunner (Win32 windows in the program, a script in tests).
#include <memory>
#include <string>

#include "dialogs/action_fields.h"
#include "editor/editor_ports.h"

namespace tv {

class ActionDialogRunner {
 public:
  virtual ~ActionDialogRunner() = default;
  // Shows the dialog modally on `action`: it loads the action when shown and saves into it on
  // OK. `caption` replaces the dialog's own caption when given. `memory` holds what the dialogs
  // keep for the program run. True on OK.
  virtual bool RunActionDialog(ActionDialogKind dialog, TMacroAction& action,
                               const std::u16string* caption, DialogMemory& memory) = 0;
};

class ActionDialogs final : public ActionDialogLauncher {
 public:
  explicit ActionDialogs(ActionDialogRunner& runner) : runner_(runner) {}

  std::unique_ptr<TMacroAction> ShowNewActionDlg(TActionType kind,
                                                 const ActionPreset* preset) override;
  bool ShowEditActionDlg(TMacroAction& action, const std::u16string& caption) override;

  bool DialogOpen() const { return open_; }
  DialogMemory& Memory() { return memory_; }

 private:
  ActionDialogRunner& runner_;
  bool open_ = false;
  DialogMemory memory_;
};

}  // namespace tv
