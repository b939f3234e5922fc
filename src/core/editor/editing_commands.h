#pragma once
// The editing commands of the main window: inserting, deleting, cut, copy and paste through the
// clipboard list, editing through the action dialogs, moving and copying rows by drag and drop,
// and the transformations (Optimize, Combine to click, Combine to press, Find and replace).
// Connected to the command list with their enabling rules; portable, driven in tests through
// the row model and fake ports.
//
// Commands that work on many rows (Delete, Paste, a drop, Optimize) decide their result first
// and change the list in one pass (editor/bulk_edit.h), so a selection of a hundred thousand
// rows in a document of a million actions takes a fraction of a second.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/app.h"
#include "editor/clipboard_list.h"
#include "editor/drop_mode.h"
#include "editor/editor_ports.h"
#include "editor/macro_tree_model.h"
#include "editor/optimize.h"
#include "platform/text_source.h"
#include "shell/check_box_dlg.h"

namespace tv {

class MacroEditor {
 public:
  MacroEditor(App& app, MacroTreeModel& tree, const TextSource& texts);
  ~MacroEditor();
  MacroEditor(const MacroEditor&) = delete;
  MacroEditor& operator=(const MacroEditor&) = delete;

  // --- ports (each optional) ----------------------------------------------------------------
  void SetCheckBoxDlg(CheckBoxDlgPort* port) { checkBoxDlg_ = port; }
  // Without a launcher, the commands that open an action dialog stay disabled.
  void SetDialogLauncher(ActionDialogLauncher* launcher);
  // Without it, Find and replace stays disabled.
  void SetFindRepDialog(FindRepDialogPort* port);
  void SetRowBalloon(RowBalloonPort* port) { rowBalloon_ = port; }

  struct Hooks {
    std::function<bool()> isPaused;  // a playback is paused (editing is allowed then)
  } hooks;

  // --- options (settings) -------------------------------------------------------------------
  bool fShowDelDlg = true;   // setting ShowDelDlg of section UI: Delete asks first
  OptimizeOptions optimize;  // settings CountSameActions and CharsAsText of section Recording
  // From this many actions on, a change is applied in one pass over the list.
  size_t bulkFrom = 64;

  ClipboardList& ClbList() { return clipboard_; }
  const ClipboardList& ClbList() const { return clipboard_; }

  // --- commands -------------------------------------------------------------------------------
  void InsertActExecute();
  void DelActExecute();
  void EditCopyActExecute() { CopyToClipboard(false); }
  void EditCutActExecute() { CopyToClipboard(true); }
  void EditPasteActExecute();
  void EditDlgActExecute();
  void EditSelDlgActExecute();
  void OptimizeActExecute();
  void CombineClickActExecute() { Combine(atMouseButton); }
  void CombinePressActExecute() { Combine(atKey); }
  void FindRepActExecute();

  // --- operations -----------------------------------------------------------------------------
  // A new action of the kind through its dialog, inserted after the focused row (appended
  // without one); with `preset` the dialog starts from it. False when no action came back.
  bool InsertByDialog(TActionType kind, const ActionPreset* preset = nullptr);
  // A new action with the source's values inserted after the anchor's path end (no anchor: at
  // the front).
  TMacroAction& CopyActionAfter(TMacroAction* anchor, const TMacroAction& source);
  // Moves the action (a path head in path mode with its followers) to directly after the
  // anchor's path end (no anchor: the front). False when nothing moved.
  bool MoveAction(TMacroAction* anchor, TMacroAction& action);
  // For a path head: the sum of the delays of its followers; without followers its own delay.
  int32_t PathDuration(size_t index) const;
  // A drop of the selected rows: `row` is the row under the pointer (none: below the rows).
  // A copy drop copies them, any other moves them.
  void DropRows(std::optional<size_t> row, DropMode mode, bool copy);
  // Optimize over a range (see OptimizeRange) with the editor's options.
  size_t OptimizeRange(std::ptrdiff_t last, std::ptrdiff_t first);

  // The selection can be combined into one click (or key press).
  bool CanCombine(TActionType kind) const;
  // All selected rows' actions have one kind (Edit all selected).
  bool SelectionHasOneKind() const;

 private:
  void ConnectCommands();
  void UpdateCommandStates(CommandList& commands);
  void CopyToClipboard(bool cut);
  void Combine(TActionType kind);
  // The anchor's path end: the action after which a block is put.
  TMacroAction* AnchorEnd(TMacroAction* anchor) const;
  // Copies the items to directly after the anchor's path end, in their order (with `select`,
  // the copies' rows join the selection).
  void CopyBlock(TMacroAction* anchor, const std::vector<TMacroAction*>& items, bool select);
  // Moves the items (each with its path followers in path mode) to directly after the
  // anchor's path end, in their order (with `select`, the items' rows join the selection).
  // False when nothing moved.
  bool MoveBlock(TMacroAction* anchor, const std::vector<TMacroAction*>& items, bool select);
  // The positions of the followers of the path that starts at the action (the moves without
  // a row directly after a move); none for any other action.
  void AddFollowers(const TMacroAction& head, std::vector<size_t>& indexes) const;
  void FocusFirstSelected();
  int Ask(int textNumber);
  void Inform(const std::u16string& text);

  App& app_;
  MacroTreeModel& tree_;
  MacroDocument& doc_;
  const TextSource& texts_;
  ClipboardList clipboard_;
  CheckBoxDlgPort* checkBoxDlg_ = nullptr;
  ActionDialogLauncher* launcher_ = nullptr;
  FindRepDialogPort* findRepDlg_ = nullptr;
  RowBalloonPort* rowBalloon_ = nullptr;
  Subscriptions dialogCommands_;  // bound while there is a dialog launcher
  Subscription findRepCommand_;   // bound while there is a find-and-replace dialog
  // The callbacks lent to the App and its commands; ends first.
  Subscriptions subs_;
};

}  // namespace tv
