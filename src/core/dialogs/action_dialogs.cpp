/*
 * Opens one action dialog at a time. Each Show call refuses while open_ is set and looks up the
 * dialog for the action's kind. It then holds open_ for the modal run and hands the runner the
 * action along with the DialogMemory shared by all runs.
 */
#include "dialogs/action_dialogs.h"

namespace tv {

namespace {

// The one-dialog slot: taken for one modal run, free again however the run ends.
class OpenSlot {
 public:
  // Scoped guard: open_ is cleared when the Show call returns by any path, including an exception
  // from the runner.
  explicit OpenSlot(bool& open) : open_(open) { open_ = true; }
  ~OpenSlot() { open_ = false; }
  OpenSlot(const OpenSlot&) = delete;
  OpenSlot& operator=(const OpenSlot&) = delete;

 private:
  bool& open_;
};

}  // namespace

std::unique_ptr<TMacroAction> ActionDialogs::ShowNewActionDlg(TActionType kind,
                                                              const ActionPreset* preset) {
  if (open_) return nullptr;
  const auto dialog = DialogForKind(kind);
  if (!dialog) return nullptr;
  OpenSlot slot(open_);
  auto action = std::make_unique<TMacroAction>(kind);
  if (preset) {
    action->fParam1 = preset->fParam1;
    action->fParam2 = preset->fParam2;
    action->fParam3 = preset->fParam3;
    action->fParam4 = preset->fParam4;
    action->fCount = preset->fCount;
  }
  // On Cancel the new action goes out of scope with the unique_ptr and nullptr is returned.
  if (!runner_.RunActionDialog(*dialog, *action, nullptr, memory_)) return nullptr;
  return action;
}

bool ActionDialogs::ShowEditActionDlg(TMacroAction& action, const std::u16string& caption) {
  if (open_) return false;
  const auto dialog = DialogForKind(action.ActionType());
  if (!dialog) return false;
  OpenSlot slot(open_);
  // The dialog edits a copy, so Cancel leaves the caller's action untouched; it is only written
  // back after OK.
  TMacroAction copy;
  copy.Assign(action);
  if (!runner_.RunActionDialog(*dialog, copy, caption.empty() ? nullptr : &caption, memory_))
    return false;
  action.Assign(copy);
  return true;
}

}  // namespace tv
