#pragma once
// What the editing commands ask of the world around them: the action dialogs (a later part of
// the program plugs them in), the find-and-replace dialog and the balloon that points at a
// row. Each is optional: without the action dialogs the commands that open one stay disabled.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "macro/macro_action.h"

namespace tv {

// The pre-fill record of a new-action dialog: the tree's keys C, D and R fill it for a click
// (button and count); it applies to that one dialog.
struct ActionPreset {
  int32_t fParam1 = 0;
  int32_t fParam2 = 0;
  int32_t fParam3 = 0;
  int32_t fParam4 = 0;
  int32_t fCount = 1;
};

// The launcher of the action dialogs (one modal dialog per action kind).
class ActionDialogLauncher {
 public:
  virtual ~ActionDialogLauncher() = default;
  // A new action of the kind (its presets applied, then the pre-fill record if given), edited in
  // its dialog; null on Cancel, for a kind without a dialog, or while another action dialog is
  // open. The caller owns the action.
  virtual std::unique_ptr<TMacroAction> ShowNewActionDlg(TActionType kind,
                                                         const ActionPreset* preset) = 0;
  // Edits the action in the dialog of its kind, under `caption`. True on OK (the action then
  // holds the edited values); false, with the action untouched, on Cancel, for an action
  // without a kind or dialog, or while another action dialog is open.
  virtual bool ShowEditActionDlg(TMacroAction& action, const std::u16string& caption) = 0;
};

struct FindRepTexts {
  std::u16string find;
  std::u16string replace;
};

// TFindRepDlg: the texts on OK, nothing otherwise.
class FindRepDialogPort {
 public:
  virtual ~FindRepDialogPort() = default;
  virtual std::optional<FindRepTexts> ShowFindRepDlg() = 0;
};

// A balloon with a text that points at a row of the tree: at its top-left corner moved right
// by the tree's indent, or without a row at the top-left corner of the rows below the header.
class RowBalloonPort {
 public:
  virtual ~RowBalloonPort() = default;
  virtual void ShowRowBalloon(const std::u16string& text, std::optional<size_t> row) = 0;
};

}  // namespace tv
