#include "editor/editing_commands.h"

#include <algorithm>
#include <limits>
#include <string>

#include "editor/bulk_edit.h"
#include "editor/find_replace.h"
#include "i18n/text_numbers.h"
#include "platform/main_window_port.h"
#include "i18n/format.h"
#include "util/text.h"

namespace tv {

namespace {

// Holds a reference to an action across a modal dialog: if the action leaves the document
// meanwhile (a second start opened a file, say), the reference is dropped.
class ActionGuard final : public DocumentObserver {
 public:
  ActionGuard(MacroDocument& doc, TMacroAction* action) : doc_(doc), action_(action) {
    doc_.AddObserver(this);
  }
  ~ActionGuard() override { doc_.RemoveObserver(this); }
  TMacroAction* get() const { return action_; }
  void OnActionRemoving(TMacroAction& a) override {
    if (&a == action_) action_ = nullptr;
  }
  void OnDocumentClearing() override { action_ = nullptr; }

 private:
  MacroDocument& doc_;
  TMacroAction* action_;
};

}  // namespace

MacroEditor::MacroEditor(App& app, MacroTreeModel& tree, const TextSource& texts)
    : app_(app), tree_(tree), doc_(tree.Document()), texts_(texts), clipboard_(doc_) {
  ConnectCommands();
}

MacroEditor::~MacroEditor() {
  // The command list outlives the editor: nothing may reach it afterwards.
  if (launcher_) tree_.hooks.insertClick = nullptr;
}

// --- commands and their states ------------------------------------------------------------------

void MacroEditor::ConnectCommands() {
  CommandList& c = app_.Commands;
  subs_ += c[CmdId::InsertAct].onExecute.Bind([this] { InsertActExecute(); });
  subs_ += c[CmdId::DelAct].onExecute.Bind([this] { DelActExecute(); });
  subs_ += c[CmdId::EditCutAct].onExecute.Bind([this] { EditCutActExecute(); });
  subs_ += c[CmdId::EditCopyAct].onExecute.Bind([this] { EditCopyActExecute(); });
  subs_ += c[CmdId::EditPasteAct].onExecute.Bind([this] { EditPasteActExecute(); });
  subs_ += c[CmdId::OptimizeAct].onExecute.Bind([this] { OptimizeActExecute(); });
  subs_ += c[CmdId::CombineClickAct].onExecute.Bind([this] { CombineClickActExecute(); });
  subs_ += c[CmdId::CombinePressAct].onExecute.Bind([this] { CombinePressActExecute(); });
  // Inserting a window change has no dialog of its own: the command does nothing.
  subs_ += c[CmdId::InsertFocusAct].onExecute.Bind([] {});
  subs_ += app_.ops.updateCommandStates.Connect(
      [this](CommandList& commands) { UpdateCommandStates(commands); });
}

void MacroEditor::SetDialogLauncher(ActionDialogLauncher* launcher) {
  launcher_ = launcher;
  CommandList& c = app_.Commands;
  struct Insert {
    CmdId id;
    TActionType kind;
  };
  static constexpr Insert kInserts[] = {
      {CmdId::InsertClickAct, atClick},    {CmdId::InsertWheelAct, atWheel},
      {CmdId::InsertMoveAct, atMouseMove}, {CmdId::InsertKeyAct, atKeyPress},
      {CmdId::InsertCharsAct, atText},     {CmdId::InsertSleepAct, atSleep},
      {CmdId::InsertPixelAct, atWaitPixel}};
  // The commands that open a dialog run only while there is a launcher.
  dialogCommands_.Clear();
  if (launcher) {
    for (const auto& insert : kInserts) {
      TActionType kind = insert.kind;
      dialogCommands_ += c[insert.id].onExecute.Bind([this, kind] { InsertByDialog(kind); });
    }
    dialogCommands_ += c[CmdId::EditDlgAct].onExecute.Bind([this] { EditDlgActExecute(); });
    dialogCommands_ += c[CmdId::EditSelDlgAct].onExecute.Bind([this] { EditSelDlgActExecute(); });
  }
  // The tree's keys C, D and R open the click dialog with a preset button and count.
  if (launcher) {
    tree_.hooks.insertClick = [this](const ClickPreset& click) {
      ActionPreset preset;
      preset.fParam1 = click.button;
      preset.fCount = click.count;
      InsertByDialog(atClick, &preset);
    };
  } else {
    tree_.hooks.insertClick = nullptr;
  }
  app_.Refresh();
}

void MacroEditor::SetFindRepDialog(FindRepDialogPort* port) {
  findRepDlg_ = port;
  findRepCommand_ = port ? app_.Commands[CmdId::FindRepAct].onExecute.Bind(
                               [this] { FindRepActExecute(); })
                         : Subscription();
  app_.Refresh();
}

void MacroEditor::UpdateCommandStates(CommandList& c) {
  const bool recording = app_.IsRecording();
  const bool busy = app_.IsBusy();
  // A paused playback allows editing; the player tells whether it is paused.
  const bool playingUnpaused = app_.IsPlaying() && !(hooks.isPaused && hooks.isPaused());
  const size_t selected = tree_.SelectedCount();
  auto set = [&c](CmdId id, bool on) {
    // A command nobody connected stays disabled whatever its rule says.
    c[id].enabled = on && static_cast<bool>(c[id].onExecute);
  };
  set(CmdId::DelAct, selected > 0 && !busy);
  set(CmdId::EditDlgAct, selected > 0 && !busy);
  const bool canInsert = !recording && !playingUnpaused;
  for (CmdId id :
       {CmdId::InsertClickAct, CmdId::InsertWheelAct, CmdId::InsertMoveAct, CmdId::InsertKeyAct,
        CmdId::InsertCharsAct, CmdId::InsertSleepAct, CmdId::InsertFocusAct})
    set(id, canInsert);
  set(CmdId::InsertAct, true);
  set(CmdId::InsertPixelAct, true);
  const bool focused = tree_.FocusedRow().has_value();
  set(CmdId::EditCutAct, focused);
  set(CmdId::EditCopyAct, focused);
  set(CmdId::EditPasteAct, !clipboard_.Empty());
  set(CmdId::OptimizeAct, tree_.RowCount() >= 2 && !busy);
  set(CmdId::FindRepAct, true);
  c[CmdId::EditSelDlgAct].visible =
      c[CmdId::EditAct].enabled && selected > 1 && SelectionHasOneKind();
  set(CmdId::EditSelDlgAct, true);
  c[CmdId::CombineClickAct].visible = CanCombine(atMouseButton);
  set(CmdId::CombineClickAct, true);
  c[CmdId::CombinePressAct].visible = CanCombine(atKey);
  set(CmdId::CombinePressAct, true);
}

bool MacroEditor::SelectionHasOneKind() const {
  bool first = true;
  TActionType kind = atNone;
  bool same = true;
  tree_.ForEachSelectedRow([&](size_t, TMacroAction& a) {
    if (first) {
      kind = a.ActionType();
      first = false;
      return true;
    }
    same = a.ActionType() == kind;
    return same;
  });
  return same;
}

bool MacroEditor::CanCombine(TActionType kind) const {
  if (tree_.SelectedCount() != 2) return false;
  auto sel = tree_.SelectedActions();
  const TMacroAction& a = *sel[0];
  const TMacroAction& b = *sel[1];
  if (a.ActionType() != kind || b.ActionType() != kind) return false;
  if (a.fCount > 1 || b.fCount > 1 || a.fParam1 != b.fParam1) return false;
  if (kind == atKey) return a.fParam2 == b.fParam2 && a.fParam3 != b.fParam3;
  return a.fParam2 != b.fParam2;
}

// --- helpers
// ---------------------------------------------------------------------------------------

int MacroEditor::Ask(int textNumber) {
  // -silent shows no boxes: a question counts as No.
  if (app_.IsSilent()) return mb::kIdNo;
  return app_.Port().ShowMessage(texts_.Text(textNumber), texts_.Text(txt::QuestionCaption),
                                 mb::kYesNo | mb::kIconQuestion);
}

void MacroEditor::Inform(const std::u16string& text) {
  if (app_.IsSilent()) return;
  app_.Port().ShowMessage(text, texts_.Text(txt::InformationCaption),
                          mb::kOk | mb::kIconInformation);
}

TMacroAction* MacroEditor::AnchorEnd(TMacroAction* anchor) const {
  if (!anchor || !IsMove(*anchor)) return anchor;
  return &tree_.PathEnd(*anchor);
}

void MacroEditor::AddFollowers(const TMacroAction& head, std::vector<size_t>& indexes) const {
  if (!IsMove(head)) return;
  auto index = tree_.IndexOf(head);
  if (!index) return;
  const size_t end = tree_.PathEndIndex(*index);
  for (size_t i = *index + 1; i <= end; ++i) indexes.push_back(i);
}

int32_t MacroEditor::PathDuration(size_t index) const {
  if (index >= doc_.Count()) return 0;
  const TMacroAction& head = doc_.At(index);
  size_t end = tree_.PathEndIndex(index);
  if (!IsMove(head) || end == index) return head.fDelay;
  int64_t sum = 0;
  auto it = doc_.MacroList().IteratorAt(index + 1);
  for (size_t i = index + 1; i <= end; ++i, ++it) sum += (*it)->fDelay;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void MacroEditor::FocusFirstSelected() {
  if (auto row = tree_.FirstSelectedRow()) tree_.SetFocusedRow(*row);
}

// --- inserting -----------------------------------------------------------------------------------

void MacroEditor::InsertActExecute() {
  auto action = std::make_unique<TMacroAction>();
  TMacroAction* focused = tree_.FocusedAction();
  TMacroAction& added = focused ? tree_.InsertAction(focused, std::move(action))
                                : tree_.AppendAction(std::move(action));
  if (auto row = tree_.RowOf(added)) {
    tree_.SelectRow(*row);
    tree_.SetFocusedColumn(kColAction);
  }
}

bool MacroEditor::InsertByDialog(TActionType kind, const ActionPreset* preset) {
  if (!launcher_) return false;
  // A new move must not fold into the path above through AppendAction's rule.
  tree_.LastAction = nullptr;
  std::unique_ptr<TMacroAction> action = launcher_->ShowNewActionDlg(kind, preset);
  if (!action) return false;
  TMacroAction* focused = tree_.FocusedAction();
  TMacroAction& added = focused ? tree_.InsertAction(focused, std::move(action))
                                : tree_.AppendAction(std::move(action));
  if (kind == atMouseMove) tree_.MergePathRows();
  if (auto row = tree_.RowOf(added)) {
    tree_.SelectRow(*row);
  } else if (!IsMove(added) || !doc_.ShowMouseMoves()) {
    // Hidden by the view filter (a move that joined the path above is shown by that path).
    if (rowBalloon_)
      rowBalloon_->ShowRowBalloon(texts_.Text(txt::InsertedActionHidden), tree_.FocusedRow());
  }
  app_.Refresh();
  return true;
}

TMacroAction& MacroEditor::CopyActionAfter(TMacroAction* anchor, const TMacroAction& source) {
  auto copy = std::make_unique<TMacroAction>();
  copy->Assign(source);
  return tree_.InsertAction(anchor, std::move(copy));
}

// --- editing through the dialogs
// --------------------------------------------------------------------

void MacroEditor::EditDlgActExecute() {
  if (!launcher_) return;
  TMacroAction* focused = tree_.FocusedAction();
  if (!focused) return;
  auto index = tree_.IndexOf(*focused);
  if (!index) return;
  TMacroAction copy;
  copy.Assign(*focused);
  const size_t end = tree_.PathEndIndex(*index);
  const bool path = IsMove(*focused) && end != *index;
  if (path) {
    // The dialog shows the path as one move: from the head's start to the last move's start,
    // taking as long as the path does.
    const TMacroAction& last = doc_.At(end);
    copy.fParam3 = last.fParam1;
    copy.fParam4 = last.fParam2;
    copy.fDelay = PathDuration(*index);
  }
  ActionGuard guard(doc_, focused);
  if (!launcher_->ShowEditActionDlg(copy, texts_.Text(txt::EditActionCaption))) return;
  TMacroAction* action = guard.get();
  if (!action) return;
  if (!path) {
    action->Assign(copy);
  } else if (Ask(txt::ReplaceMousePathQuestion) == mb::kIdYes) {
    std::vector<size_t> followers;
    AddFollowers(*action, followers);
    action->Assign(copy);
    DeleteActionsAt(tree_, followers, bulkFrom);
  }
  if (guard.get()) tree_.RefreshActionRow(*action);
  doc_.SetModified(true);
  app_.Refresh();
}

void MacroEditor::EditSelDlgActExecute() {
  if (!launcher_) return;
  TMacroAction* focused = tree_.FocusedAction();
  if (!focused) return;
  auto index = tree_.IndexOf(*focused);
  if (!index) return;
  TMacroAction copy;
  copy.Assign(*focused);
  const size_t end = tree_.PathEndIndex(*index);
  const bool path = IsMove(*focused) && end != *index;
  if (path) {
    const TMacroAction& last = doc_.At(end);
    copy.fParam3 = last.fParam1;
    copy.fParam4 = last.fParam2;
    copy.fDelay = PathDuration(*index);
  }
  {
    ActionGuard guard(doc_, focused);
    if (!launcher_->ShowEditActionDlg(copy, texts_.Text(txt::EditAllSelectedCaption))) return;
    if (!guard.get()) return;
  }
  if (path && Ask(txt::ReplaceMousePathQuestion) != mb::kIdYes) return;
  app_.BeginUpdate();
  tree_.BeginUpdate();
  std::vector<size_t> followers;  // ascending: the selection is in document order
  for (TMacroAction* a : tree_.SelectedActions()) {
    a->Assign(copy);
    tree_.RefreshActionRow(*a);
    AddFollowers(*a, followers);
  }
  DeleteActionsAt(tree_, followers, bulkFrom);
  doc_.SetModified(true);
  tree_.EndUpdate();
  app_.EndUpdate();
}

// --- deleting
// ------------------------------------------------------------------------------------------

void MacroEditor::DelActExecute() {
  if (tree_.IsEditing()) return;
  if (tree_.SelectedCount() == 0) return;
  if (fShowDelDlg && checkBoxDlg_) {
    CheckBoxDlgRequest rq;
    rq.caption = texts_.Text(txt::QuestionCaption);
    rq.message = texts_.Text(txt::DeleteSelectedQuestion);
    rq.checkText = texts_.Text(txt::DoNotAskAgain);
    rq.checked = false;
    rq.defaultButton = dbNone;
    rq.buttons = {dbYes, dbNo};
    CheckBoxDlgResult answer = checkBoxDlg_->ShowCheckBoxDlg(rq);
    if (answer.modalResult != mr::kYes) return;
    fShowDelDlg = !answer.checked;
  }
  // What deleting the first selected row until none is left takes: each selected row's action
  // and, for a move, the followers of its path. One pass over the list's marks.
  std::vector<size_t> doomed;
  size_t lastSelected = 0;
  size_t lastFollowers = 0;
  bool followers = false;
  doc_.Sequence().RewriteMarks([&](size_t index, TMacroAction& a, ActionMarks& marks) {
    if (marks & kMarkSelected) {
      doomed.push_back(index);
      lastSelected = index;
      lastFollowers = 0;
      followers = IsMove(a);
    } else if (followers && IsMove(a) && !(marks & kMarkRow)) {
      doomed.push_back(index);
      ++lastFollowers;
    } else {
      followers = false;
    }
  });
  if (doomed.empty()) return;
  // The position the last deleted row had when it went: its own, less everything deleted
  // before it.
  const std::ptrdiff_t keptIndex = static_cast<std::ptrdiff_t>(lastSelected) -
                                   static_cast<std::ptrdiff_t>(doomed.size() - 1 - lastFollowers);
  app_.BeginUpdate();
  tree_.BeginUpdate();
  DeleteActionsAt(tree_, doomed, bulkFrom);
  tree_.SelectActionAt(keptIndex);
  doc_.SetModified(true);
  tree_.EndUpdate();
  app_.EndUpdate();
}

// --- clipboard
// --------------------------------------------------------------------------------------

void MacroEditor::CopyToClipboard(bool cut) {
  clipboard_.Fill(tree_.SelectedActions(), cut);
  app_.Refresh();
}

void MacroEditor::EditPasteActExecute() {
  if (clipboard_.Empty()) return;
  TMacroAction* anchor = tree_.FocusedAction();
  if (!anchor) {
    if (tree_.RowCount() == 0) return;
    anchor = &tree_.RowAction(0);
  }
  const std::vector<TMacroAction*> items = clipboard_.Actions();
  app_.BeginUpdate();
  tree_.BeginUpdate();
  tree_.ClearSelection();
  if (clipboard_.IsCutting()) {
    MoveBlock(anchor, items, true);
    // A cut is pasted once.
    clipboard_.Clear();
  } else {
    CopyBlock(anchor, items, true);
  }
  FocusFirstSelected();
  tree_.EndUpdate();
  app_.EndUpdate();
}

// --- blocks of actions
// ------------------------------------------------------------------------------

void MacroEditor::CopyBlock(TMacroAction* anchor, const std::vector<TMacroAction*>& items,
                            bool select) {
  std::vector<TMacroAction*> copies(items.size(), nullptr);
  if (items.empty()) return;
  TMacroAction* end = AnchorEnd(anchor);
  const bool moveAnchor = end && IsMove(*end);
  app_.BeginUpdate();
  tree_.BeginUpdate();
  if (!moveAnchor && (items.size() < bulkFrom || app_.IsRecording())) {
    // After any other action each copy goes directly after it: from the last item to the first,
    // so that the block keeps the list's order.
    for (size_t i = items.size(); i-- > 0;) {
      copies[i] = &CopyActionAfter(end, *items[i]);
      if (select)
        if (auto row = tree_.RowOf(*copies[i])) tree_.SetRowSelected(*row, true);
    }
  } else {
    // In one pass. After a path end, a copied move joins the path of the move before it (as a
    // recorded one would), and the block still keeps the list's order.
    const std::ptrdiff_t a = end ? static_cast<std::ptrdiff_t>(*tree_.IndexOf(*end)) : -1;
    std::vector<ListRebuild::Entry> block(items.size());
    const TMacroAction* before = end;
    bool movesOnly = true;
    for (size_t i = 0; i < items.size(); ++i) {
      auto copy = std::make_unique<TMacroAction>();
      copy->Assign(*items[i]);
      copies[i] = copy.get();
      bool row = doc_.IsActionVisible(*copy);
      if (moveAnchor && row && doc_.SaveMousePath && IsMove(*copy) && before && IsMove(*before))
        row = false;
      block[i].marks = row ? (select ? kMarkRow | kMarkSelected : kMarkRow) : 0;
      if (!IsMove(*copy)) movesOnly = false;
      before = copy.get();
      block[i].action = std::move(copy);
    }
    {
      ListRebuild rebuild(tree_);
      auto& entries = rebuild.Entries();
      entries.insert(entries.begin() + (a + 1), std::make_move_iterator(block.begin()),
                     std::make_move_iterator(block.end()));
      rebuild.Commit();
    }
    // As each insertion would leave them: the copy added last is the first of the block.
    tree_.LastAction = copies.front();
    tree_.LastTime = tree_.hooks.nowMs ? tree_.hooks.nowMs() : 0;
    if (!movesOnly) tree_.MovesOnly = false;
    doc_.SetModified(true);
    if (app_.IsRecording()) {
      // A new row during a recording is selected, as AppendAction and InsertAction do it.
      for (size_t i = copies.size(); i-- > 0;) {
        auto row = tree_.RowOf(*copies[i]);
        if (!row) continue;
        if (tree_.NewRecording) {
          tree_.SelectRow(*row);
        } else {
          tree_.AddToSelection(*row);
        }
      }
    }
  }
  tree_.EndUpdate();
  app_.EndUpdate();
}

bool MacroEditor::MoveAction(TMacroAction* anchor, TMacroAction& action) {
  return MoveBlock(anchor, {&action}, false);
}

bool MacroEditor::MoveBlock(TMacroAction* anchor, const std::vector<TMacroAction*>& items,
                            bool select) {
  const size_t n = doc_.Count();
  // Where nothing moves, the items' rows still join the selection.
  auto selectInPlace = [&] {
    if (select)
      for (TMacroAction* item : items)
        if (auto row = tree_.RowOf(*item)) tree_.SetRowSelected(*row, true);
  };
  if (n < 2 || items.empty()) {
    selectInPlace();
    return false;
  }
  TMacroAction* end = AnchorEnd(anchor);
  const std::ptrdiff_t a = end ? static_cast<std::ptrdiff_t>(*tree_.IndexOf(*end)) : -1;

  // Each item's block: the item, and in path mode a move's followers. An item inside an
  // earlier item's block travels with it; the block that holds the anchor stays.
  struct Block {
    size_t first, last;
    TMacroAction* item;
  };
  std::vector<Block> blocks;
  std::vector<char> moving(n, 0);
  std::vector<size_t> itemIndexes;
  for (TMacroAction* item : items) {
    auto index = tree_.IndexOf(*item);
    if (!index) continue;
    itemIndexes.push_back(*index);
    if (moving[*index]) continue;
    size_t last = *index;
    if (IsMove(*item) && doc_.SaveMousePath) last = tree_.PathEndIndex(*index);
    for (size_t i = *index + 1; i <= last; ++i) {
      if (moving[i]) {
        last = i - 1;
        break;
      }
    }
    if (a >= static_cast<std::ptrdiff_t>(*index) && a <= static_cast<std::ptrdiff_t>(last))
      continue;
    std::fill(moving.begin() + static_cast<std::ptrdiff_t>(*index),
              moving.begin() + static_cast<std::ptrdiff_t>(last) + 1, 1);
    blocks.push_back({*index, last, item});
  }
  // Taken from the last item to the first, each block goes directly after the anchor; one that
  // already stands there stays. Did any go anywhere?
  bool moved = false;
  const TMacroAction* after =
      static_cast<size_t>(a + 1) < n ? &doc_.At(static_cast<size_t>(a + 1)) : nullptr;
  for (size_t i = blocks.size(); i-- > 0;) {
    if (blocks[i].item == after) continue;
    moved = true;
    after = blocks[i].item;
  }
  if (!moved) {
    selectInPlace();
    return false;
  }

  app_.BeginUpdate();
  tree_.BeginUpdate();
  {
    ListRebuild rebuild(tree_);
    auto& entries = rebuild.Entries();
    std::vector<ListRebuild::Entry> order;
    order.reserve(entries.size());
    // The items' rows join the selection (the path merge below may still take some).
    if (select)
      for (size_t i : itemIndexes)
        if (entries[i].marks & kMarkRow)
          entries[i].marks = static_cast<ActionMarks>(entries[i].marks | kMarkSelected);
    auto putBlocks = [&] {
      for (const Block& b : blocks)
        for (size_t i = b.first; i <= b.last; ++i) order.push_back(std::move(entries[i]));
    };
    if (a < 0) putBlocks();
    for (size_t i = 0; i < entries.size(); ++i) {
      if (moving[i]) continue;
      order.push_back(std::move(entries[i]));
      if (static_cast<std::ptrdiff_t>(i) == a) putBlocks();
    }
    entries = std::move(order);
    rebuild.Commit();
  }
  tree_.MergePathRows();
  doc_.SetModified(true);
  tree_.EndUpdate();
  app_.EndUpdate();
  return true;
}

void MacroEditor::DropRows(std::optional<size_t> row, DropMode mode, bool copy) {
  const size_t rows = tree_.RowCount();
  std::optional<size_t> anchorRow;
  if (!row || *row >= rows || mode == DropMode::Nowhere) {
    if (rows > 0) anchorRow = rows - 1;
  } else if (mode == DropMode::Above) {
    if (*row > 0) anchorRow = *row - 1;
  } else {
    anchorRow = *row;
  }
  TMacroAction* anchor = anchorRow ? &tree_.RowAction(*anchorRow) : nullptr;
  const std::vector<TMacroAction*> items = tree_.SelectedActions();
  if (items.empty()) return;
  app_.BeginUpdate();
  tree_.BeginUpdate();
  if (copy) {
    tree_.ClearSelection();
    CopyBlock(anchor, items, true);
  } else {
    MoveBlock(anchor, items, false);
  }
  tree_.EndUpdate();
  app_.EndUpdate();
}

// --- transformations
// -------------------------------------------------------------------------------

size_t MacroEditor::OptimizeRange(std::ptrdiff_t last, std::ptrdiff_t first) {
  return tv::OptimizeRange(tree_, last, first, optimize, bulkFrom);
}

void MacroEditor::OptimizeActExecute() {
  size_t merges = 0;
  if (tree_.SelectedCount() > 1) {
    // From the first to the last selected row's action, hidden actions between them included.
    const auto& seq = doc_.MacroList();
    auto first = seq.NextMarked(0, kMarkSelected);
    auto last = seq.PrevMarked(seq.size(), kMarkSelected);
    if (!first || !last) return;
    merges = OptimizeRange(static_cast<std::ptrdiff_t>(*last), static_cast<std::ptrdiff_t>(*first));
  } else {
    if (Ask(txt::OptimizeAllQuestion) != mb::kIdYes) return;
    merges = OptimizeRange(static_cast<std::ptrdiff_t>(doc_.Count()) - 1, 0);
  }
  if (merges == 0) {
    Inform(texts_.Text(txt::NothingToOptimize));
  } else {
    Inform(FormatUiText(texts_.Text(txt::OptimizeMerged), {merges}));
    doc_.SetModified(true);
  }
  app_.Refresh();
}

void MacroEditor::Combine(TActionType kind) {
  if (tree_.SelectedCount() != 2) return;
  auto sel = tree_.SelectedActions();
  TMacroAction* first = sel[0];
  if (first->ActionType() != kind) return;
  first->SetActionType(kind == atKey ? atKeyPress : atClick);
  app_.BeginUpdate();
  if (auto row = tree_.RowOf(*sel[1])) tree_.DeleteRowAction(*row);
  tree_.RefreshActionRow(*first);
  doc_.SetModified(true);
  app_.EndUpdate();
}

void MacroEditor::FindRepActExecute() {
  if (!findRepDlg_) return;
  auto texts = findRepDlg_->ShowFindRepDlg();
  if (!texts) return;
  ReplaceInDocument(tree_, texts->find, texts->replace);
  app_.Refresh();
}

}  // namespace tv
