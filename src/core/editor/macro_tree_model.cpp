/*
 * Maps a macro document's actions to the rows of a tree view. Each action's entry in the sequence
 * carries marks for its kind, its row and its selection, and row numbers are counted from the row
 * marks (RankMarked from an index, SelectMarked from a row), so no separate row list is kept. In
 * path mode a run of mouse moves shows as one row on its head, and the followers have no row. Row
 * changes, repaints and selection changes are gathered in pending flags while BeginUpdate and
 * EndUpdate nest, and Flush hands them to the view and the App in one go. The document reports
 * removals, clearing and replacement through the observer calls.
 */
#include "editor/macro_tree_model.h"

#include <algorithm>
#include <string>

#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "macro/action_texts.h"
#include "util/text.h"

namespace tv {

namespace {

// The kind mark comes from the kind table, so it follows the action's current kind.
ActionMarks KindMarksOf(const TMacroAction& a) { return KindInfo(a.ActionType()).treeMark; }

// A typed number: the text trimmed of blanks and control characters, read as a decimal integer.
int32_t NumberOr(std::u16string_view text, int32_t fallback) {
  // Text that does not read as a number gives the fallback; for example " 12 " gives 12.
  auto value = ParseInt32(TrimControls(text));
  return value ? *value : fallback;
}

// Every "ms", in any letter case, taken out (left to right, as a replace-all does).
std::u16string WithoutMs(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // Each m or M directly followed by s or S is dropped together with that letter, so "250 ms"
  // becomes "250 " and "MSms" becomes empty; a lone m stays.
  for (size_t i = 0; i < text.size(); ++i) {
    if (i + 1 < text.size() && (text[i] == u'm' || text[i] == u'M') &&
        (text[i + 1] == u's' || text[i + 1] == u'S')) {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

// Only indexes 0 to 4 have a colour in kWindowColours; any other index gives none.
std::optional<uint32_t> WindowColour(int32_t index) {
  if (index < 0 || index > 4) return std::nullopt;
  return kWindowColours[index];
}

// The kinds that the table gives the button icon are told apart by fParam1, the button: X1 and X2
// share one icon, and an unknown button gets kIconNone.
int RowIconOf(const TMacroAction& a) {
  const int icon = KindInfo(a.ActionType()).icon;
  if (icon != kIconOfButton) return icon;
  switch (a.fParam1) {
    case kButtonLeft: return kIconLeft;
    case kButtonRight: return kIconRight;
    case kButtonMiddle: return kIconMiddle;
    case kButtonX1:
    case kButtonX2: return kIconExtra;
    default: return kIconNone;
  }
}

// Parses a value cell's edited text back into the action. Text that does not fit the expected form
// leaves the action, or the rest of it, unchanged.
void ApplyValueText(TMacroAction& a, std::u16string_view text, int32_t minSleep) {
  switch (a.ActionType()) {
    case atMouseMove:
    case atMouseButton:
    case atClick: {
      // A » with at least one character before it selects the two-point form; a » at the very
      // start falls through to the one-point form.
      size_t mark = text.find(u'\u00BB');
      if (mark != std::u16string_view::npos && mark >= 1) {
        // "x1, y1 » x2, y2": the character after » is skipped.
        std::u16string_view first = TrimControls(text.substr(0, mark));
        // With nothing after the skipped character, the second part is empty, so only fParam1 and
        // fParam2 change.
        std::u16string_view second =
            mark + 2 <= text.size() ? TrimControls(text.substr(mark + 2)) : std::u16string_view();
        size_t c1 = first.find(u',');
        if (c1 == std::u16string_view::npos || c1 < 1) return;
        a.fParam1 = NumberOr(first.substr(0, c1), 0);
        a.fParam2 = NumberOr(first.substr(c1 + 1), 0);
        size_t c2 = second.find(u',');
        if (c2 == std::u16string_view::npos || c2 < 1) return;
        a.fParam3 = NumberOr(second.substr(0, c2), 0);
        a.fParam4 = NumberOr(second.substr(c2 + 1), 0);
        return;
      }
      // One point "x, y": a move stores it in fParam1 and fParam2, a button or click in fParam3
      // and fParam4. For example, "10, 20" on a click sets fParam3 = 10 and fParam4 = 20. A
      // missing comma, or one at the start, leaves the action as it was.
      size_t comma = text.find(u',');
      if (comma == std::u16string_view::npos || comma < 1) return;
      int32_t x = NumberOr(text.substr(0, comma), 0);
      int32_t y = NumberOr(text.substr(comma + 1), 0);
      if (a.ActionType() == atMouseMove) {
        a.fParam1 = x;
        a.fParam2 = y;
      } else {
        a.fParam3 = x;
        a.fParam4 = y;
      }
      return;
    }
    // A wheel's text sets fParam2, which becomes 120 when the text does not read as a number.
    case atWheel: a.fParam2 = NumberOr(text, 120); return;
    case atSleep: {
      // "500 ms" reads as 500 and sets both the parameter and the delay; unreadable text gives
      // minSleep.
      int32_t ms = NumberOr(WithoutMs(text), minSleep);
      a.fParam1 = ms;
      a.fDelay = ms;
      return;
    }
    // A window's value is not edited in place; the other kinds have no value text.
    case atNone:
    case atKey:
    case atKeyPress:
    case atChars:
    case atFocusWindow:
    case atWaitPixel:
    case atText: return;
  }
}

// Observes the document for the model's lifetime (the destructor removes it) and binds the model's
// commands.
MacroTreeModel::MacroTreeModel(App& app, MacroDocument& doc, const TextSource& texts)
    : app_(app), doc_(doc), texts_(texts) {
  doc_.AddObserver(this);
  ConnectCommands();
}

MacroTreeModel::~MacroTreeModel() { doc_.RemoveObserver(this); }

void MacroTreeModel::SetView(RowView* view) {
  // On attaching, the view is told the whole row count, changed from row 0.
  view_ = view;
  if (view_) view_->RowsChanged(RowCount(), 0);
}

// --- helpers ------------------------------------------------------------------------------------

bool MacroTreeModel::IsMove(size_t index) const {
  return Seq().At(index).ActionType() == atMouseMove;
}

void MacroTreeModel::GiveRow(size_t index, TMacroAction& action) {
  // The row mark and the node are set together; CheckRowMarks requires that they agree.
  Seq().SetMarks(index, kMarkRow, true);
  action.SetNode(kRowNode);
}

void MacroTreeModel::TakeRow(size_t index, TMacroAction& action) {
  // Losing the row also drops the selection, since a selected action must have a row. The anchor
  // and focus are released so neither of them points at an action without a row.
  if (Seq().Marks(index) & kMarkSelected) pendingSelection_ = true;
  Seq().SetMarks(index, kMarkRow | kMarkSelected, false);
  action.SetNode(kNoNode);
  if (anchor_ == &action) anchor_ = nullptr;
  if (focused_ == &action) FocusChangedTo(nullptr);
}

void MacroTreeModel::RowsChangedFrom(size_t row) {
  // Keeps the smallest first changed row across calls until the next Flush; outside an update it
  // flushes at once.
  if (!pendingRows_ || row < pendingFirstRow_) pendingFirstRow_ = row;
  pendingRows_ = true;
  if (updateDepth_ == 0) Flush();
}

void MacroTreeModel::RowRepaint(size_t row) {
  // Inside an update, one row's repaint is recorded as a repaint of all rows at the flush rather
  // than kept by its number.
  if (updateDepth_ > 0) {
    pendingRepaintAll_ = true;
    return;
  }
  if (view_) view_->RowChanged(row);
}

void MacroTreeModel::AllRowsRepaint() {
  pendingRepaintAll_ = true;
  if (updateDepth_ == 0) Flush();
}

void MacroTreeModel::SelectionChanged() {
  pendingSelection_ = true;
  if (updateDepth_ == 0) Flush();
}

void MacroTreeModel::BeginUpdate() { ++updateDepth_; }

void MacroTreeModel::EndUpdate() {
  // An unmatched EndUpdate does not underflow; whenever the depth is zero, it flushes.
  if (updateDepth_ > 0) --updateDepth_;
  if (updateDepth_ == 0) Flush();
}

void MacroTreeModel::Flush() {
  // The pending flags are read and cleared before the view is called, so changes the view causes
  // while handling them start a new round instead of being wiped.
  bool rows = pendingRows_;
  bool all = pendingRepaintAll_;
  bool selection = pendingSelection_;
  size_t first = pendingFirstRow_;
  pendingRows_ = pendingRepaintAll_ = pendingSelection_ = false;
  pendingFirstRow_ = 0;
  if (view_) {
    if (rows) {
      view_->RowsChanged(RowCount(), first);
      // Rows above the change may have changed colour or path texts as well.
      if (all) view_->AllRowsChanged();
    } else if (all) {
      view_->AllRowsChanged();
    }
  }
  // The selection change refreshes the command states and the row counts.
  if (selection || rows) app_.Refresh();
}

void MacroTreeModel::FocusChangedTo(TMacroAction* action) {
  // Repaints the old and new focused rows. When the focus is not cleared, and the App is not busy
  // and SkipNodeVis is off, it shows the preview of the new focus. focusChanged is called in every
  // case.
  if (focused_ == action) return;
  TMacroAction* old = focused_;
  focused_ = action;
  if (old && HasRow(*old)) {
    if (auto row = RowOf(*old)) RowRepaint(*row);
  }
  if (action) {
    if (auto row = RowOf(*action)) RowRepaint(*row);
  }
  FeedbackHidden = false;
  if (!app_.IsBusy() && !SkipNodeVis && focused_) {
    if (hooks.hidePreviews) hooks.hidePreviews();
    if (hooks.showPreview) hooks.showPreview(*focused_);
  }
  if (hooks.focusChanged) hooks.focusChanged();
  pendingSelection_ = true;
  if (updateDepth_ == 0) Flush();
}

// --- operations on the document and its rows -------------------------------------------------

void MacroTreeModel::SelectNewRecordingRow(TMacroAction& action) {
  auto row = RowOf(action);
  if (!row) return;
  // In a new recording each new row replaces the selection; otherwise it is added to it.
  if (NewRecording) {
    SelectRow(*row);
  } else {
    AddToSelection(*row);
  }
}

void MacroTreeModel::AfterAdding(TMacroAction& action) {
  ++revision_;
  LastAction = &action;
  LastTime = Now();
  // MovesOnly stays true only while every action added is a move.
  if (action.ActionType() != atMouseMove) MovesOnly = false;
  doc_.SetModified(true);
  app_.Refresh();
}

TMacroAction& MacroTreeModel::AppendAction(MacroDocument::ActionPtr action) {
  // The index of the previous action and LastAction are read before the append, because afterwards
  // the end of the list is the new action and AfterAdding makes it LastAction.
  const size_t index = doc_.Count();
  const bool previousIsMove = index > 0 && IsMove(index - 1);
  const TMacroAction* last = LastAction;
  TMacroAction& added = doc_.AppendAction(std::move(action));
  added.SetNode(kNoNode);
  if (IsActionVisible(added)) {
    // A move right after the move added last continues its path. Only a move that directly
    // follows a move in the list folds: anything else would leave it without a row and
    // without a path that shows it.
    const bool folds = last && last->ActionType() == atMouseMove &&
                       added.ActionType() == atMouseMove && previousIsMove;
    if (!folds) {
      GiveRow(index, added);
      RowsChangedFrom(RowCount() - 1);
      if (app_.IsRecording()) SelectNewRecordingRow(added);
    } else if (RowCount() > 0) {
      // A folded move changes the last row, its path's head, whose value shows the path end.
      RowRepaint(RowCount() - 1);
    }
  }
  AfterAdding(added);
  return added;
}

TMacroAction& MacroTreeModel::InsertAction(TMacroAction* anchor, MacroDocument::ActionPtr action) {
  // An anchor that is not in the document counts as none, so the action goes to the front. A move
  // anchor is replaced by its path end, so a head at 4 with followers at 5 and 6 puts the new
  // action at 7.
  std::optional<size_t> anchorIndex;
  if (anchor) anchorIndex = IndexOf(*anchor);
  if (!anchorIndex) anchor = nullptr;
  if (anchor && anchor->ActionType() == atMouseMove) {
    anchorIndex = PathEndIndex(*anchorIndex);
    anchor = &Seq().At(*anchorIndex);
  }
  const size_t at = anchorIndex ? *anchorIndex + 1 : 0;
  // Inserting at the end goes through AppendAction, so its folding rule applies there too.
  if (at == doc_.Count()) return AppendAction(std::move(action));
  TMacroAction& added = doc_.InsertAction(at, std::move(action));
  added.SetNode(kNoNode);
  if (IsActionVisible(added)) {
    if (anchor && anchor->ActionType() == atMouseMove && added.ActionType() == atMouseMove &&
        doc_.SaveMousePath) {
      // The move joins the anchor's path.
      if (auto before = RowBefore(at)) RowRepaint(*before);
    } else {
      GiveRow(at, added);
      RowsChangedFrom(*RowOf(added));
      if (app_.IsRecording()) SelectNewRecordingRow(added);
    }
  }
  AfterAdding(added);
  return added;
}

void MacroTreeModel::RemoveOne(size_t index) { doc_.DeleteActionAt(index); }

void MacroTreeModel::DeleteActionAt(size_t index) {
  // Out-of-range indexes are ignored. The update bracket makes the removal and the removal of the
  // followers reach the view in one flush.
  if (index >= doc_.Count()) return;
  BeginUpdate();
  const bool wasMove = IsMove(index);
  const bool hadRow = HasRow(Seq().At(index));
  RemoveOne(index);
  // The followers of a path go with its head: they have no row of their own, so nothing would
  // show them any more.
  if (wasMove && (doc_.SaveMousePath || hadRow) && index < doc_.Count()) {
    // The run of moves without a row that now starts at the index.
    const size_t n = doc_.Count();
    // The run ends at the first action that is not a move or the first with a row, whichever comes
    // first. For example, row-less moves at 5, 6 and 7 and a row at 8 give end 8, and 5 to 7 are
    // removed.
    size_t end = std::min(Seq().NextUnmarked(index, kMarkMouseMove).value_or(n),
                          Seq().NextMarked(index, kMarkRow).value_or(n));
    if (end > index) {
      // Followers have no rows: the rows from the head's place on change once.
      RowsChangedFrom(RowBefore(index).value_or(0));
      // While bulkRemoving_ is set, OnActionRemoving skips its per-row bookkeeping; the single
      // RowsChangedFrom call above covers the block.
      bulkRemoving_ = true;
      doc_.DeleteActionRange(index, end - index);
      bulkRemoving_ = false;
    }
  }
  EndUpdate();
}

std::ptrdiff_t MacroTreeModel::DeleteRowAction(size_t row) {
  // Returns the deleted action's former index, or -1 when there is no such row.
  if (row >= RowCount()) return -1;
  auto index = IndexOfRow(row);
  if (!index) return -1;
  DeleteActionAt(*index);
  return static_cast<std::ptrdiff_t>(*index);
}

void MacroTreeModel::SelectActionAt(std::ptrdiff_t index) {
  // Selects the row that shows the index: the nearest row at or before it, otherwise the first row
  // after it. Negative indexes select the first row and indexes past the end the last. For
  // example, index 6 with rows on 2 and 9 selects the row of 2.
  const size_t rows = RowCount();
  if (rows == 0) return;
  std::optional<size_t> row;
  if (index < 0) {
    row = 0;
  } else if (static_cast<size_t>(index) >= doc_.Count()) {
    row = rows - 1;
  } else {
    size_t i = static_cast<size_t>(index);
    if (auto prev = Seq().PrevMarked(i + 1, kMarkRow)) {
      row = Seq().RankMarked(*prev, kMarkRow);
    } else if (auto next = Seq().NextMarked(i, kMarkRow)) {
      row = Seq().RankMarked(*next, kMarkRow);
    }
  }
  if (row) SelectRow(*row);
}

void MacroTreeModel::SelectRow(size_t row) {
  // The selection, anchor and focus all move to this one row, which is then scrolled into view,
  // with one flush at the end.
  if (row >= RowCount()) return;
  BeginUpdate();
  ClearSelection();
  size_t index = *IndexOfRow(row);
  Seq().SetMarks(index, kMarkSelected, true);
  TMacroAction& action = Seq().At(index);
  anchor_ = &action;
  RowRepaint(row);
  pendingSelection_ = true;
  FocusChangedTo(&action);
  if (view_) view_->ScrollIntoView(row, true);
  EndUpdate();
}

void MacroTreeModel::SetActiveActions(uint16_t set) {
  // The document marks itself modified and tells OnViewFilterChanged, which syncs the rows.
  doc_.SetActiveActions(set);
}

void MacroTreeModel::OnViewFilterChanged() {
  SyncRows();
  app_.Refresh();
}

void MacroTreeModel::SyncRows() {
  // Brings the row marks in line with the filter. Hidden actions lose their row, selection, anchor
  // and focus. Newly visible ones get a row unless, in path mode, they are a move right after a
  // move. Existing rows are not refolded here; MergePathRows does that.
  ++revision_;
  BeginUpdate();
  const bool pathMode = doc_.SaveMousePath;
  bool previousIsMove = false;
  bool changed = false;
  bool selectionLost = false;
  TMacroAction* lostFocus = nullptr;
  Seq().RewriteMarks([&](size_t index, TMacroAction& a, ActionMarks& marks) {
    const ActionMarks kind = KindMarksOf(a);
    // Kind marks are rewritten from the action on every pass, keeping the row and selection marks.
    marks = static_cast<ActionMarks>((marks & ~kKindMarks) | kind);
    const bool isMove = kind == kMarkMouseMove;
    const bool visible = doc_.IsActionVisible(a);
    const bool hasRow = (marks & kMarkRow) != 0;
    if (visible != hasRow) {
      if (!visible) {
        if (marks & kMarkSelected) selectionLost = true;
        marks = static_cast<ActionMarks>(marks & ~(kMarkRow | kMarkSelected));
        a.SetNode(kNoNode);
        if (&a == focused_) lostFocus = &a;
        if (&a == anchor_) anchor_ = nullptr;
        changed = true;
      } else if (!(isMove && pathMode && index > 0 && previousIsMove)) {
        marks = static_cast<ActionMarks>(marks | kMarkRow);
        a.SetNode(kRowNode);
        changed = true;
      }
    }
    // previousIsMove follows the list, not the rows, so a move after a hidden move also counts as
    // a follower.
    previousIsMove = isMove;
  });
  if (changed) RowsChangedFrom(0);
  if (selectionLost) pendingSelection_ = true;
  // The focus is cleared only after the rewrite, because FocusChangedTo looks rows up through the
  // marks.
  if (lostFocus) FocusChangedTo(nullptr);
  EndUpdate();
}

void MacroTreeModel::RefreshActionRow(TMacroAction& action) {
  // Re-evaluates one action after an edit. It may lose its row to the filter, keep the row and be
  // repainted, be a path follower whose head row is repainted, or gain a row.
  ++revision_;
  auto index = IndexOf(action);
  if (!index) return;
  Seq().RefreshKindMark(*index);
  const bool visible = IsActionVisible(action);
  if (!visible) {
    if (HasRow(action)) {
      size_t row = *RowOf(action);
      TakeRow(*index, action);
      RowsChangedFrom(row);
    }
  } else if (HasRow(action)) {
    RowRepaint(*RowOf(action));
  } else if (action.ActionType() == atMouseMove && doc_.SaveMousePath && *index > 0 &&
             IsMove(*index - 1)) {
    // A follower: its path row shows it.
    if (auto before = RowBefore(*index)) RowRepaint(*before);
  } else {
    GiveRow(*index, action);
    RowsChangedFrom(*RowOf(action));
  }
}

void MacroTreeModel::MergePathRows() {
  // Folds rows in path mode: in each run of moves the first one with a row stays the head, and any
  // later move in the run that has a row loses it. Outside path mode it does nothing.
  ++revision_;
  if (!doc_.SaveMousePath) return;
  BeginUpdate();
  bool haveHead = false;
  bool changed = false;
  bool selectionLost = false;
  TMacroAction* lostFocus = nullptr;
  Seq().RewriteMarks([&](size_t, TMacroAction& a, ActionMarks& marks) {
    const ActionMarks kind = KindMarksOf(a);
    marks = static_cast<ActionMarks>((marks & ~kKindMarks) | kind);
    // Any action that is not a move ends the path, whether it has a row or not: a move after
    // a hidden action is no follower and keeps its row.
    if (kind != kMarkMouseMove) {
      haveHead = false;
      return;
    }
    if (!(marks & kMarkRow)) return;
    if (!haveHead) {
      haveHead = true;
      return;
    }
    if (marks & kMarkSelected) selectionLost = true;
    marks = static_cast<ActionMarks>(marks & ~(kMarkRow | kMarkSelected));
    a.SetNode(kNoNode);
    if (&a == focused_) lostFocus = &a;
    if (&a == anchor_) anchor_ = nullptr;
    changed = true;
  });
  if (changed) {
    RowsChangedFrom(0);
    // The heads' value texts now end at other actions, so all rows are repainted.
    pendingRepaintAll_ = true;
  }
  if (selectionLost) pendingSelection_ = true;
  if (lostFocus) FocusChangedTo(nullptr);
  EndUpdate();
}

size_t MacroTreeModel::PathEndIndex(size_t index) const {
  // For example, a head at 3 followed by row-less moves at 4 and 5 and a key at 6 gives 5; a head
  // followed by a row or by an action that is not a move gives itself. The index itself is not
  // checked for being a move.
  const size_t n = doc_.Count();
  if (index + 1 >= n) return index;
  // The path runs on while the next action is a mouse move without a row.
  size_t stop = std::min(Seq().NextUnmarked(index + 1, kMarkMouseMove).value_or(n),
                         Seq().NextMarked(index + 1, kMarkRow).value_or(n));
  return stop - 1;
}

TMacroAction& MacroTreeModel::PathEnd(TMacroAction& action) const {
  // An action that is not in the document is its own path end.
  auto index = IndexOf(action);
  if (!index) return action;
  return Seq().At(PathEndIndex(*index));
}

std::optional<size_t> MacroTreeModel::RowBefore(size_t index) const {
  // The last row whose action lies before the index, counting the row marks up to it, or none when
  // no row comes before it; indexes past the end are clamped to the count.
  size_t rank = Seq().RankMarked(std::min(index, doc_.Count()), kMarkRow);
  if (rank == 0) return std::nullopt;
  return rank - 1;
}

bool MacroTreeModel::IsPointerOnActionRow(std::ptrdiff_t index) const {
  // Compares actions, not indexes, so a path follower is never reported as under the pointer, only
  // its head.
  if (index < 0 || static_cast<size_t>(index) >= doc_.Count() || !view_) return false;
  auto row = view_->RowUnderPointer();
  if (!row || *row >= RowCount()) return false;
  return &RowAction(*row) == &Seq().At(static_cast<size_t>(index));
}

// --- rows and actions ---------------------------------------------------------------------------

size_t MacroTreeModel::RowCount() const { return Seq().CountMarked(kMarkRow); }

std::optional<size_t> MacroTreeModel::IndexOfRow(size_t row) const {
  return Seq().SelectMarked(row, kMarkRow);
}

// The row must exist, because IndexOfRow is dereferenced without a check.
TMacroAction& MacroTreeModel::RowAction(size_t row) const { return Seq().At(*IndexOfRow(row)); }

std::optional<size_t> MacroTreeModel::RowOf(const TMacroAction& action) const {
  if (!HasRow(action)) return std::nullopt;
  auto index = IndexOf(action);
  if (!index) return std::nullopt;
  // An action's row is the number of row marks before its index.
  return Seq().RankMarked(*index, kMarkRow);
}

// --- selection and focus ------------------------------------------------------------------------

size_t MacroTreeModel::SelectedCount() const { return Seq().CountMarked(kMarkSelected); }

bool MacroTreeModel::IsRowSelected(size_t row) const {
  auto index = IndexOfRow(row);
  return index && (Seq().Marks(*index) & kMarkSelected) != 0;
}

void MacroTreeModel::SetRowSelected(size_t row, bool selected) {
  auto index = IndexOfRow(row);
  if (!index) return;
  bool was = (Seq().Marks(*index) & kMarkSelected) != 0;
  // Only a real change repaints and reports, so selecting an already selected row does nothing.
  if (was == selected) return;
  Seq().SetMarks(*index, kMarkSelected, selected);
  RowRepaint(row);
  SelectionChanged();
}

void MacroTreeModel::AddToSelection(size_t row) {
  // Adds the row to the selection without clearing it and moves the focus there, while the anchor
  // stays.
  BeginUpdate();
  SetRowSelected(row, true);
  if (row < RowCount()) FocusChangedTo(&RowAction(row));
  if (view_) view_->ScrollIntoView(row, false);
  EndUpdate();
}

void MacroTreeModel::ClearSelection() {
  // With nothing selected it returns before any repaint or flush.
  if (SelectedCount() == 0) return;
  Seq().ClearMark(kMarkSelected);
  AllRowsRepaint();
  SelectionChanged();
}

void MacroTreeModel::SelectAll() {
  if (RowCount() == 0) return;
  BeginUpdate();
  // Passing kMarkRow limits the range to actions with rows, so followers and hidden actions stay
  // unselected, as CheckRowMarks requires. The focus is set only when there was none.
  Seq().SetMarkRange(0, doc_.Count() - 1, kMarkSelected, true, kMarkRow);
  pendingRepaintAll_ = true;
  pendingSelection_ = true;
  if (!focused_) FocusChangedTo(&RowAction(0));
  EndUpdate();
}

void MacroTreeModel::SelectRowRange(size_t from, size_t to) {
  // Accepts the ends in either order and clamps the upper end to the last row, for example rows 7
  // to 3 select rows 3 to 7. It adds to the selection without clearing it.
  if (RowCount() == 0) return;
  if (from > to) std::swap(from, to);
  to = std::min(to, RowCount() - 1);
  if (from > to) return;
  Seq().SetMarkRange(*IndexOfRow(from), *IndexOfRow(to), kMarkSelected, true, kMarkRow);
  AllRowsRepaint();
  SelectionChanged();
}

void MacroTreeModel::ForEachSelectedRow(const std::function<bool(size_t, TMacroAction&)>& f) const {
  Seq().ForEachMarked(kMarkSelected, kMarkRow, f);
}

std::vector<TMacroAction*> MacroTreeModel::SelectedActions() const {
  std::vector<TMacroAction*> out;
  out.reserve(SelectedCount());
  ForEachSelectedRow([&out](size_t, TMacroAction& a) {
    out.push_back(&a);
    return true;
  });
  return out;
}

std::optional<size_t> MacroTreeModel::FirstSelectedRow() const {
  // The first selected index gives the row by its rank, since a selected action has a row.
  auto index = Seq().NextMarked(0, kMarkSelected);
  if (!index) return std::nullopt;
  return Seq().RankMarked(*index, kMarkRow);
}

std::optional<std::pair<size_t, size_t>> MacroTreeModel::SelectedIndexRange() const {
  // Action indexes, not rows, of the first and last selected actions; rows between them may be
  // unselected.
  auto first = Seq().NextMarked(0, kMarkSelected);
  auto last = Seq().PrevMarked(doc_.Count(), kMarkSelected);
  if (!first || !last) return std::nullopt;
  return std::pair<size_t, size_t>(*first, *last);
}

std::optional<size_t> MacroTreeModel::FocusedRow() const {
  if (!focused_) return std::nullopt;
  return RowOf(*focused_);
}

void MacroTreeModel::SetFocusedRow(std::optional<size_t> row) {
  // A missing or out-of-range row clears the focus.
  TMacroAction* action = (row && *row < RowCount()) ? &RowAction(*row) : nullptr;
  FocusChangedTo(action);
}

void MacroTreeModel::SetFocusedColumn(int column) {
  // Out-of-range columns become kNoColumn. A change repaints the focused row and flags the
  // selection, so the flush refreshes the command states that depend on the column, such as Edit.
  if (column < kNoColumn || column >= kColumnCount) column = kNoColumn;
  if (column == focusedColumn_) return;
  focusedColumn_ = column;
  if (auto row = FocusedRow()) RowRepaint(*row);
  pendingSelection_ = true;
  if (updateDepth_ == 0) Flush();
}

void MacroTreeModel::ClickRow(size_t row, int column, bool ctrl, bool shift) {
  // Shift extends from the anchor and keeps the selection when Ctrl is also held. Ctrl toggles one
  // row and moves the anchor. A plain click selects only that row. Shift without an anchor row
  // acts as a Ctrl or plain click.
  if (row >= RowCount()) return;
  BeginUpdate();
  TMacroAction& action = RowAction(row);
  std::optional<size_t> anchorRow = anchor_ ? RowOf(*anchor_) : std::nullopt;
  if (shift && anchorRow) {
    if (!ctrl) ClearSelection();
    SelectRowRange(*anchorRow, row);
  } else if (ctrl) {
    SetRowSelected(row, !IsRowSelected(row));
    anchor_ = &action;
  } else {
    ClearSelection();
    SetRowSelected(row, true);
    anchor_ = &action;
  }
  FocusChangedTo(&action);
  SetFocusedColumn(column);
  EndUpdate();
}

void MacroTreeModel::RightClickRow(size_t row, int column) {
  if (row >= RowCount()) return;
  BeginUpdate();
  // A right click on a selected row keeps the whole selection; on an unselected row it selects
  // only that row.
  if (!IsRowSelected(row)) {
    ClearSelection();
    SetRowSelected(row, true);
    anchor_ = &RowAction(row);
  }
  FocusChangedTo(&RowAction(row));
  SetFocusedColumn(column);
  EndUpdate();
}

void MacroTreeModel::MoveFocusTo(size_t row, bool ctrl, bool shift) {
  // The row is clamped to the last one. Shift selects from the anchor, taking the focus or the row
  // itself as the anchor when there is none. Ctrl alone moves only the focus. With no column
  // focused, the action column is taken.
  if (RowCount() == 0) return;
  row = std::min(row, RowCount() - 1);
  BeginUpdate();
  TMacroAction& action = RowAction(row);
  if (shift) {
    std::optional<size_t> anchorRow = anchor_ ? RowOf(*anchor_) : std::nullopt;
    if (!anchorRow) {
      anchor_ = focused_ ? focused_ : &action;
      anchorRow = RowOf(*anchor_);
    }
    if (!ctrl) ClearSelection();
    SelectRowRange(anchorRow.value_or(row), row);
  } else if (!ctrl) {
    ClearSelection();
    SetRowSelected(row, true);
    anchor_ = &action;
  }
  FocusChangedTo(&action);
  if (focusedColumn_ == kNoColumn) SetFocusedColumn(kColAction);
  if (view_) view_->ScrollIntoView(row, false);
  EndUpdate();
}

// --- cells ---------------------------------------------------------------------------------------

std::u16string MacroTreeModel::CellText(size_t row, int column) const {
  if (row >= RowCount()) return {};
  auto index = *IndexOfRow(row);
  const TMacroAction& a = Seq().At(index);
  switch (column) {
    case kColAction: return Description(a, texts_);
    case kColComment: return a.fComment;
    case kColValue: {
      // A move's value shows from and to points: in path mode the head's point and the path end's
      // point; otherwise its own two points, or one when they are equal.
      if (a.ActionType() != atMouseMove) return Param1String(a);
      size_t end = PathEndIndex(index);
      if (end != index && doc_.SaveMousePath)
        return Param1String(a) + u" \u00BB " + Param1String(Seq().At(end));
      if (a.fParam1 == a.fParam3 && a.fParam2 == a.fParam4) return Param1String(a);
      return Param1String(a) + u" \u00BB " + Param2String(a);
    }
    default: return {};
  }
}

int MacroTreeModel::RowIcon(size_t row) const {
  if (row >= RowCount()) return -1;
  return RowIconOf(RowAction(row));
}

std::optional<uint32_t> MacroTreeModel::RowColour(size_t row) const {
  if (row >= RowCount()) return std::nullopt;
  size_t index = *IndexOfRow(row);
  const TMacroAction& a = Seq().At(index);
  // A focus-window row takes its colour from its own fParam5. With ShowFocus on, any other row
  // takes the colour of the nearest focus-window action before it, whether that action has a row
  // or not.
  if (a.ActionType() == atFocusWindow) return WindowColour(a.fParam5);
  if (!doc_.ShowFocus()) return std::nullopt;
  // The nearest focus-window action before the row's action gives the colour.
  auto found = Seq().PrevMarked(index, kMarkFocusWindow);
  while (found && Seq().At(*found).ActionType() != atFocusWindow)
    found = Seq().PrevMarked(*found, kMarkFocusWindow);  // a kind changed without a refresh
  if (!found) return std::nullopt;
  return WindowColour(Seq().At(*found).fParam5);
}

bool MacroTreeModel::CanEdit(size_t row, int column) const {
  if (row >= RowCount()) return false;
  // Only comments and values can be edited. A focus-window value cannot, and a move's value only
  // when it has no followers, because a path's text joins two actions.
  switch (column) {
    case kColComment: return true;
    case kColValue: {
      size_t index = *IndexOfRow(row);
      const TMacroAction& a = Seq().At(index);
      if (a.ActionType() == atFocusWindow) return false;
      if (a.ActionType() == atMouseMove) return PathEndIndex(index) == index;
      return true;
    }
    default: return false;
  }
}

void MacroTreeModel::NewText(size_t row, int column, std::u16string_view text) {
  if (row >= RowCount()) return;
  TMacroAction& a = RowAction(row);
  // Comments are stored as typed; value texts go through ApplyValueText with MinSleepInterval as
  // the sleep fallback. The document is not marked modified here, since Edited does that.
  if (column == kColComment) {
    a.fComment = std::u16string(text);
  } else if (column == kColValue) {
    ApplyValueText(a, text, MinSleepInterval);
  } else {
    return;
  }
  ++revision_;
  RowRepaint(row);
  app_.Refresh();
}

void MacroTreeModel::Edited() { doc_.SetModified(true); }

void MacroTreeModel::SetEditing(bool editing) {
  if (editing_ == editing) return;
  editing_ = editing;
  app_.Refresh();
}

void MacroTreeModel::EditFocusedCell() {
  auto row = FocusedRow();
  // Editing needs a focused row, a focused column, no edit already running and a view.
  if (!row || focusedColumn_ == kNoColumn || editing_ || !view_) return;
  if (!CanEdit(*row, focusedColumn_)) return;
  view_->ScrollIntoView(*row, false);
  view_->StartEditing(*row, focusedColumn_);
}

// --- events
// ----------------------------------------------------------------------------------------

bool MacroTreeModel::KeyDown(uint16_t key, bool ctrl, bool shift, bool alt) {
  // Only plain keys act; with a modifier, or while a cell is being edited, the key is left for
  // others (false).
  if (editing_ || ctrl || shift || alt) return false;
  auto run = [this](CmdId id) { return app_.Commands.Execute(id); };
  switch (key) {
    case treekey::kReturn: return run(CmdId::EditAct);
    case 'C':
    case 'D':
    case 'R': {
      // C, D and R insert a click through insertClick only while its command is enabled and
      // visible: R uses the right button, D makes a double click (count 2), and C a single left
      // click.
      const Command& insert = app_.Commands[CmdId::InsertClickAct];
      if (!insert.enabled || !insert.visible || !hooks.insertClick) return false;
      ClickPreset preset;
      preset.button = key == 'R' ? kButtonRight : kButtonLeft;
      preset.count = key == 'D' ? 2 : 1;
      hooks.insertClick(preset);
      return true;
    }
    case 'K': return run(CmdId::InsertKeyAct);
    case 'M': return run(CmdId::InsertMoveAct);
    case 'O': return run(CmdId::OptimizeAct);
    case 'P': return run(CmdId::InsertPixelAct);
    case 'S': return run(CmdId::InsertWheelAct);
    case 'T': return run(CmdId::InsertCharsAct);
    case 'W': return run(CmdId::InsertSleepAct);
    default: return false;
  }
}

void MacroTreeModel::Click() {
  // A click shows the preview again when it was hidden and then calls Stop on the App.
  if (FeedbackHidden && focused_ && !app_.IsBusy() && !SkipNodeVis) {
    FeedbackHidden = false;
    if (hooks.hidePreviews) hooks.hidePreviews();
    if (hooks.showPreview) hooks.showPreview(*focused_);
  }
  app_.Stop();
}

void MacroTreeModel::DoubleClick() { app_.Commands.Execute(CmdId::EditDlgAct); }

// --- status bar, comments
// ----------------------------------------------------------------------------

std::u16string MacroTreeModel::RowCountText() const {
  size_t rows = RowCount();
  size_t selected = SelectedCount();
  // Below two selected rows only the total is shown; from two on, the selected count is shown as
  // well.
  if (selected < 2) return FormatUiText(texts_.Text(txt::StatusActions), {rows});
  return FormatUiText(texts_.Text(txt::StatusActionsSelected), {rows, selected});
}

void MacroTreeModel::SetShowComments(bool show) {
  if (show == fShowComments) return;
  fShowComments = show;
  if (hooks.showCommentsChanged) hooks.showCommentsChanged();
  app_.Refresh();
}

// --- commands
// ---------------------------------------------------------------------------------------------

void MacroTreeModel::ConnectCommands() {
  CommandList& c = app_.Commands;
  // filter binds a handler that toggles the command's check and passes the new state to the
  // document's setter. It binds nothing when the command already has a handler.
  auto filter = [this](CmdId id, void (MacroDocument::*setter)(bool)) {
    // The document's commands may have connected these already; either does the same.
    if (app_.Commands[id].onExecute) return;
    subs_ += app_.Commands[id].onExecute.Bind([this, id, setter] {
      Command& cmd = app_.Commands[id];
      cmd.checked = !cmd.checked;
      (doc_.*setter)(cmd.checked);
    });
  };
  filter(CmdId::ShowMouseMovesAct, &MacroDocument::SetShowMouseMoves);
  filter(CmdId::ShowMouseClicksAct, &MacroDocument::SetShowMouseClicks);
  filter(CmdId::ShowKeysAct, &MacroDocument::SetShowKeys);
  filter(CmdId::ShowSleepsAct, &MacroDocument::SetShowSleeps);
  filter(CmdId::ShowFocusAct, &MacroDocument::SetShowFocus);
  subs_ += c[CmdId::EditAct].onExecute.Bind([this] { EditFocusedCell(); });
  subs_ += c[CmdId::EditSelectAllAct].onExecute.Bind([this] { SelectAll(); });

  subs_ += app_.ops.updateCommandStates.Connect([this](CommandList& commands) {
    UpdateCommandStates(commands);
  });
  subs_ += app_.ops.updateStatusBar.Connect([this] {
    app_.Port().SetStatusText(0, RowCountText());
  });
}

void MacroTreeModel::UpdateCommandStates(CommandList& c) {
  // Check marks mirror the document's filters. Edit needs a focused row and column, no running
  // edit, and neither recording nor IsPlaying.
  c[CmdId::ShowMouseMovesAct].checked = doc_.ShowMouseMoves();
  c[CmdId::ShowMouseClicksAct].checked = doc_.ShowMouseClicks();
  c[CmdId::ShowKeysAct].checked = doc_.ShowKeys();
  c[CmdId::ShowSleepsAct].checked = doc_.ShowSleeps();
  c[CmdId::ShowFocusAct].checked = doc_.ShowFocus();
  const bool playingUnpaused = app_.IsPlaying();
  c[CmdId::EditAct].enabled = !editing_ && FocusedRow().has_value() &&
                              focusedColumn_ != kNoColumn && !app_.IsRecording() &&
                              !playingUnpaused;
  c[CmdId::EditSelectAllAct].enabled = true;
}

// --- document observer
// -------------------------------------------------------------------------------------

void MacroTreeModel::OnActionRemoving(TMacroAction& action) {
  // Called for each action before it leaves the list. Pointers to it are dropped, and its row
  // position is recorded while its index still exists; the view hears of it in OnActionsRemoved.
  ++revision_;
  if (LastAction == &action) LastAction = nullptr;
  if (BubbleAction == &action) BubbleAction = nullptr;
  if (anchor_ == &action) anchor_ = nullptr;
  if (HasRow(action) && !bulkRemoving_) {
    auto index = IndexOf(action);
    // Without an index the row falls back to 0, so the view is told to update from the top.
    size_t row = index ? Seq().RankMarked(*index, kMarkRow) : 0;
    if (index && (Seq().Marks(*index) & kMarkSelected)) pendingSelection_ = true;
    if (!index) pendingSelection_ = true;
    // Told once the action is out of the list (OnActionsRemoved).
    if (!pendingRows_ || row < pendingFirstRow_) pendingFirstRow_ = row;
    pendingRows_ = true;
  }
  // The focus is cleared directly, without repainting the row of an action that is on its way out.
  if (focused_ == &action) {
    focused_ = nullptr;
    FeedbackHidden = false;
    if (hooks.hidePreviews) hooks.hidePreviews();
    if (hooks.focusChanged) hooks.focusChanged();
    pendingSelection_ = true;
  }
}

void MacroTreeModel::OnActionsRemoved() {
  // Inside an update, the flush waits for EndUpdate.
  if (updateDepth_ == 0) Flush();
}

void MacroTreeModel::OnDocumentClearing() {
  // Drops every pointer into the document before its actions go; the change in rows is told at the
  // next flush, once they are gone.
  ++revision_;
  LastAction = nullptr;
  BubbleAction = nullptr;
  anchor_ = nullptr;
  MovesOnly = true;
  if (focused_) {
    focused_ = nullptr;
    if (hooks.hidePreviews) hooks.hidePreviews();
    if (hooks.focusChanged) hooks.focusChanged();
  }
  pendingSelection_ = true;
  // The rows go with the actions: the view hears of it once they are gone.
  pendingRows_ = true;
  pendingFirstRow_ = 0;
}

void MacroTreeModel::OnActionsReplaced() {
  // Marks are rebuilt from scratch, which drops the selection. Unlike SyncRows, a move after any
  // move folds whether path mode is on or not.
  ++revision_;
  // As if every action had been appended in order: a move right after a move folds into its
  // path, everything else that passes the filter gets a row.
  BeginUpdate();
  bool previousIsMove = false;
  bool movesOnly = true;
  Seq().RewriteMarks([&](size_t, TMacroAction& a, ActionMarks& marks) {
    const ActionMarks kind = KindMarksOf(a);
    const bool isMove = kind == kMarkMouseMove;
    marks = kind;
    if (doc_.IsActionVisible(a) && !(isMove && previousIsMove)) {
      marks = static_cast<ActionMarks>(marks | kMarkRow);
      a.SetNode(kRowNode);
    } else {
      a.SetNode(kNoNode);
    }
    if (!isMove) movesOnly = false;
    previousIsMove = isMove;
  });
  LastAction = doc_.IsEmpty() ? nullptr : &Seq().At(doc_.Count() - 1);
  LastTime = Now();
  // Here MovesOnly is only ever cleared, never set back to true.
  if (!movesOnly) MovesOnly = false;
  RowsChangedFrom(0);
  pendingRepaintAll_ = true;
  pendingSelection_ = true;
  EndUpdate();
}

bool MacroTreeModel::CheckRowMarks() const {
  // Checks the invariants: each row mark matches the action's node, each selected action has a
  // row, and a focused action is in the document and has a row.
  if (!Seq().CheckConsistency()) return false;
  size_t index = 0;
  for (const auto& a : Seq()) {
    ActionMarks marks = Seq().Marks(index);
    if (((marks & kMarkRow) != 0) != HasRow(*a)) return false;
    if ((marks & kMarkSelected) && !(marks & kMarkRow)) return false;
    ++index;
  }
  if (focused_ && (!IndexOf(*focused_) || !HasRow(*focused_))) return false;
  return true;
}

}  // namespace tv
