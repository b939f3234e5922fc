#pragma once
// The macro tree's rows: which actions of the document have a row, in which order, what each
// cell shows, the selection and the focused cell, in-place edits, the tree's keys and the view
// filter commands. The Win32 list view (MacroTree) only paints what this model says and hands
// the user's input back to it; everything here is portable and tested with a fake RowView.
//
// Rows and actions. Rows stand in document order and each row refers to exactly one action, so
// a row is an action carrying the row mark of the document's ActionSequence; an action's
// `Node()` is kRowNode while it has a row. Row numbers are positions among the rows: they shift
// when rows come and go, so hold actions (stable while in the document), not row numbers.
// Every lookup (row -> action, action -> row, action -> index, the row before an index, the end
// of a mouse path, the window colour of a row) costs a block of the sequence plus a binary
// search, never a walk over the document; the passes over the whole document (SyncRows,
// MergePathRows, loading, select all) are single linear passes.
//
// Invariant: an action has a row exactly when its kind passes the view filter and it is not a
// path follower (a mouse move directly after a mouse move that has a row or is itself a
// follower).
//
// Interface for the other subsystems:
//   - document changes that keep the rows right: AppendAction, InsertAction, DeleteActionAt,
//     DeleteRowAction, RefreshActionRow (after changing an action, also its kind), SyncRows,
//     MergePathRows (once after a batch of changes);
//   - lookups: RowCount, RowAction, RowOf, IndexOfRow, IndexOf, PathEnd, RowBefore,
//     IsActionVisible, IsPointerOnActionRow;
//   - selection: SelectedCount, IsRowSelected, SelectedActions, ForEachSelectedRow, SelectRow,
//     SelectActionAt, AddToSelection, SetRowSelected, ClearSelection, SelectAll, FocusedRow,
//     FocusedAction, SetFocusedRow, FocusedColumn;
//   - batching: BeginUpdate/EndUpdate (the view repaints once at the end);
//   - references: LastAction, LastTime, BubbleAction are dropped automatically when their
//     action leaves the document; other holders (the clipboard list) register a
//     DocumentObserver on the document and drop theirs in OnActionRemoving.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "editor/row_view.h"
#include "macro/action_kinds.h"
#include "macro/macro_document.h"
#include "platform/text_source.h"

namespace tv {

// Columns of the tree.
inline constexpr int kColAction = 0;
inline constexpr int kColValue = 1;
inline constexpr int kColComment = 2;
inline constexpr int kColumnCount = 3;
inline constexpr int kNoColumn = -1;

// The value an action's Node() has while the action has a row.
inline constexpr TNodeRef kRowNode = 1;

// The five window colours of focus-window rows (COLORREF, 0x00BBGGRR), by colour index.
inline constexpr uint32_t kWindowColours[5] = {
    0xFFFCE0,  // 224, 252, 255
    0xC1FFE9,  // 233, 255, 193
    0xD6E1FF,  // 255, 225, 214
    0xA3F8FF,  // 255, 248, 163
    0xFFDBE8,  // 232, 219, 255
};
// The colour of a window colour index; nullopt outside 0..4 (shown in the system colour).
std::optional<uint32_t> WindowColour(int32_t index);

// The image index among the tree's icons (kIcon..., macro/action_kinds.h), -1 for none.
int RowIconOf(const TMacroAction& action);

// What the tree keys C, D and R put into the click dialog.
struct ClickPreset {
  int32_t button = kButtonLeft;  // fParam1
  int32_t count = 1;             // fCount
};

// The in-place editing rules of the Value cell, applied to an action. `minSleep` is what a
// sleep gets from a text that is not a number.
void ApplyValueText(TMacroAction& action, std::u16string_view text, int32_t minSleep);

// Virtual-key codes the tree reacts to (the Windows values; the core only compares them).
namespace treekey {
inline constexpr uint16_t kReturn = 0x0D;
}

class MacroTreeModel final : public DocumentObserver {
 public:
  MacroTreeModel(App& app, MacroDocument& doc, const TextSource& texts);
  ~MacroTreeModel() override;
  MacroTreeModel(const MacroTreeModel&) = delete;
  MacroTreeModel& operator=(const MacroTreeModel&) = delete;

  void SetView(RowView* view);
  MacroDocument& Document() { return doc_; }
  const MacroDocument& Document() const { return doc_; }

  // --- main-window fields used by the tree and its neighbours ---------------------------------
  TMacroAction* LastAction = nullptr;    // the action added last (the recorder reads it)
  uint64_t LastTime = 0;                 // when, in the clock's milliseconds
  TMacroAction* BubbleAction = nullptr;  // the action a playback balloon refers to
  bool MovesOnly = true;                 // the recorded block holds mouse moves only so far
  bool NewRecording = false;             // the recording started in an empty document
  bool SkipNodeVis = false;              // while set, a focus change shows no feedback
  bool FeedbackHidden = false;           // a feedback window hid itself since the last focus change
  int32_t MinSleepInterval = 500;        // setting MinSleepInterval of section Recording

  // Connected by other subsystems; absent ones do nothing.
  struct Hooks {
    std::function<uint64_t()> nowMs;                      // the clock
    std::function<void(TMacroAction&)> showPreview;       // feedback for a focused action
    std::function<void()> hidePreviews;                   // hides the feedback windows
    std::function<void(const ClickPreset&)> insertClick;  // keys C, D, R: the click dialog
    std::function<void()> focusChanged;                   // after the focused row changed
    std::function<void()> showCommentsChanged;            // fShowComments changed
  } hooks;

  // --- operations on the document and its rows ----------------------------------------------
  TMacroAction& AppendAction(MacroDocument::ActionPtr action);
  // Inserts after the anchor's path end; no anchor (or one not in the document) means the front.
  TMacroAction& InsertAction(TMacroAction* anchor, MacroDocument::ActionPtr action);
  // Deletes the action (for a path head, its followers too); does not mark the document modified.
  void DeleteActionAt(size_t index);
  // Deletes the action of a row; returns the index it had, or -1.
  std::ptrdiff_t DeleteRowAction(size_t row);
  // Selects the row that best stands for an index (after deletions).
  void SelectActionAt(std::ptrdiff_t index);
  // Clears the selection, selects and focuses the row, scrolls it into the middle of the view.
  void SelectRow(size_t row);
  bool IsActionVisible(const TMacroAction& action) const { return doc_.IsActionVisible(action); }
  void SetActiveActions(uint16_t set);
  void SyncRows();
  void RefreshActionRow(TMacroAction& action);
  void MergePathRows();
  TMacroAction& PathEnd(TMacroAction& action) const;
  size_t PathEndIndex(size_t index) const;
  std::optional<size_t> RowBefore(size_t index) const;
  bool IsPointerOnActionRow(std::ptrdiff_t index) const;

  // --- rows and actions ------------------------------------------------------------------------
  size_t RowCount() const;
  TMacroAction& RowAction(size_t row) const;
  std::optional<size_t> IndexOfRow(size_t row) const;
  std::optional<size_t> RowOf(const TMacroAction& action) const;
  std::optional<size_t> IndexOf(const TMacroAction& action) const { return doc_.IndexOf(action); }
  static bool HasRow(const TMacroAction& action) { return action.Node() != kNoNode; }

  // --- selection and focus ---------------------------------------------------------------------
  size_t SelectedCount() const;
  bool IsRowSelected(size_t row) const;
  void SetRowSelected(size_t row, bool selected);
  // Adds the row to the selection and focuses it.
  void AddToSelection(size_t row);
  void ClearSelection();
  // Selects every row; focuses the first when none is focused.
  void SelectAll();
  // Selects the rows from..to (either order), keeping the rest as it is.
  void SelectRowRange(size_t from, size_t to);
  // The selected rows' actions, in tree order.
  std::vector<TMacroAction*> SelectedActions() const;
  // Calls f(row, action) for each selected row in tree order; f returns false to stop.
  void ForEachSelectedRow(const std::function<bool(size_t, TMacroAction&)>& f) const;
  std::optional<size_t> FirstSelectedRow() const;
  // The document indexes of the first and the last selected row's actions.
  std::optional<std::pair<size_t, size_t>> SelectedIndexRange() const;
  std::optional<size_t> FocusedRow() const;
  TMacroAction* FocusedAction() const { return focused_; }
  void SetFocusedRow(std::optional<size_t> row);
  int FocusedColumn() const { return focusedColumn_; }
  void SetFocusedColumn(int column);

  // Selection gestures of the list: a click (with Ctrl/Shift) on a row and column, and keyboard
  // moves of the focus (Ctrl moves the focus only, Shift extends from the anchor).
  void ClickRow(size_t row, int column, bool ctrl, bool shift);
  void RightClickRow(size_t row, int column);
  void MoveFocusTo(size_t row, bool ctrl, bool shift);

  // --- cells -------------------------------------------------------------------------------------
  std::u16string CellText(size_t row, int column) const;
  int RowIcon(size_t row) const;
  // The row's background (0x00BBGGRR); nullopt = the system window colour.
  std::optional<uint32_t> RowColour(size_t row) const;
  // Whether the cell may be edited in place.
  bool CanEdit(size_t row, int column) const;
  // The confirmed text of an in-place edit; then Edited marks the document modified.
  void NewText(size_t row, int column, std::u16string_view text);
  void Edited();
  bool IsEditing() const { return editing_; }
  void SetEditing(bool editing);
  // EditAct: opens the editor on the focused cell.
  void EditFocusedCell();

  // --- events of the tree ------------------------------------------------------------------------
  // A key pressed in the tree; true when it ran a command.
  bool KeyDown(uint16_t key, bool ctrl, bool shift, bool alt);
  void Click();
  void DoubleClick();

  // --- status bar, comment column
  // ------------------------------------------------------------------ Panel 0: the row counts
  // (txt::StatusActions, txt::StatusActionsSelected).
  std::u16string RowCountText() const;
  bool ShowComments() const { return fShowComments; }
  void SetShowComments(bool show);

  // --- batching
  // ---------------------------------------------------------------------------------------
  // Counts every change of the document made through the tree (actions added, removed or
  // refreshed, edits, filter and path changes, loading): what is worked out from the whole
  // document (the macro's duration) needs computing again only when it moved.
  uint64_t Revision() const { return revision_; }

  void BeginUpdate();
  void EndUpdate();
  // After the document's list, its rows or its selection marks were changed directly in one
  // pass (editor/bulk_edit.h): drops the focus and the selection anchor where they lost their
  // rows and tells the view and the main window once.
  void AdoptSequenceChanges();

  // DocumentObserver
  void OnActionRemoving(TMacroAction& action) override;
  void OnActionsRemoved() override;
  void OnDocumentClearing() override;
  void OnActionsReplaced() override;
  void OnViewFilterChanged() override;

  // For tests: the invariant that rows, marks and nodes agree.
  bool CheckRowMarks() const;

 private:
  ActionSequence& Seq() { return doc_.Sequence(); }
  const ActionSequence& Seq() const { return doc_.MacroList(); }
  bool IsMove(size_t index) const;
  void GiveRow(size_t index, TMacroAction& action);
  void TakeRow(size_t index, TMacroAction& action);
  void RowsChangedFrom(size_t row);
  void RowRepaint(size_t row);
  void AllRowsRepaint();
  void Flush();
  void SelectNewRecordingRow(TMacroAction& action);
  void AfterAdding(TMacroAction& action);
  void SelectionChanged();
  void FocusChangedTo(TMacroAction* action);
  void ConnectCommands();
  void UpdateCommandStates(CommandList& commands);
  void RemoveOne(size_t index);
  uint64_t Now() const { return hooks.nowMs ? hooks.nowMs() : 0; }

  App& app_;
  MacroDocument& doc_;
  const TextSource& texts_;
  RowView* view_ = nullptr;

  TMacroAction* focused_ = nullptr;
  TMacroAction* anchor_ = nullptr;  // where Shift-selections start
  int focusedColumn_ = kNoColumn;
  bool editing_ = false;
  bool fShowComments = false;

  uint64_t revision_ = 0;
  int updateDepth_ = 0;
  bool pendingRows_ = false;
  size_t pendingFirstRow_ = 0;
  bool pendingRepaintAll_ = false;
  bool pendingSelection_ = false;
  bool bulkRemoving_ = false;  // path followers going: their rows were accounted for at once
  // The callbacks lent to the App and its commands; ends first.
  Subscriptions subs_;
};

}  // namespace tv
