// The editing commands: insert, delete with its confirmation, cut, copy and paste, drag and
// drop, editing through the action dialogs, the hidden-action balloon and the command states.
#include "editor/editing_commands.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace tv {
namespace {

using testing::EditorFixture;
using testing::FakeLauncher;

using Rows = std::vector<std::u16string>;

// Sleeps of 1, 2, ... ms: each row reads as its number.
std::vector<std::unique_ptr<TMacroAction>> Sleeps(int count) {
  std::vector<std::unique_ptr<TMacroAction>> v;
  for (int i = 1; i <= count; ++i) v.push_back(EditorFixture::Sleep(i));
  return v;
}

Rows Ms(std::initializer_list<int> values) {
  Rows out;
  // Each row is expected to show its sleep as the number followed by " ms".
  for (int v : values) out.push_back(ToU16(std::to_string(v)) + u" ms");
  return out;
}

TEST(Clipboard, CopyPastesCopiesAfterTheFocusedRowInOrderAndSelectsThem) {
  EditorFixture f;
  // Rows 1 and 2 (2 ms and 3 ms) are selected and row 2 is focused; Paste stays disabled until
  // something is copied.
  f.LoadAndSelect(Sleeps(7), {1, 2}, 2);
  EXPECT_FALSE(f.Enabled(CmdId::EditPasteAct));
  f.Run(CmdId::EditCopyAct);
  EXPECT_TRUE(f.Enabled(CmdId::EditPasteAct));
  f.SelectRows({}, 4);
  f.Run(CmdId::EditPasteAct);
  // The copies land right after the focused row 4 (5 ms), keep their order and become the whole
  // selection.
  EXPECT_EQ(f.Rows(), Ms({1, 2, 3, 4, 5, 2, 3, 6, 7}));
  EXPECT_EQ(f.SelectedRows(), (std::vector<size_t>{5, 6}));
  EXPECT_EQ(f.tree.FocusedRow(), 5u);  // the first selected row
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_NE(&f.doc.At(5), &f.doc.At(1));  // copies, not the same actions
  // A copy pastes again, after the row focused now.
  EXPECT_TRUE(f.Enabled(CmdId::EditPasteAct));
  f.Run(CmdId::EditPasteAct);
  // The second paste uses the row focused now, row 5, so the copies go to rows 6 and 7.
  EXPECT_EQ(f.Rows(), Ms({1, 2, 3, 4, 5, 2, 2, 3, 3, 6, 7}));
  EXPECT_EQ(f.SelectedRows(), (std::vector<size_t>{6, 7}));
}

TEST(Clipboard, CutMovesTheRowsOnPasteAndIsPastedOnce) {
  EditorFixture f;
  f.LoadAndSelect(Sleeps(7), {1, 2}, 1);
  f.Run(CmdId::EditCutAct);
  // Cut only marks the rows; the actions stay in the document until Paste.
  EXPECT_EQ(f.doc.Count(), 7u);  // nothing leaves before Paste
  f.SelectRows({}, 4);
  f.Run(CmdId::EditPasteAct);
  // The 2 ms and 3 ms sleeps move after the 5 ms row and stay selected. The clipboard is then
  // empty, so Paste is disabled.
  EXPECT_EQ(f.Rows(), Ms({1, 4, 5, 2, 3, 6, 7}));
  EXPECT_EQ(f.SelectedRows(), (std::vector<size_t>{3, 4}));
  EXPECT_EQ(f.tree.FocusedRow(), 3u);
  EXPECT_FALSE(f.Enabled(CmdId::EditPasteAct));
}

TEST(Clipboard, HoldsOnlyLiveActions) {
  EditorFixture f;
  f.LoadAndSelect(Sleeps(4), {1, 2}, 1);
  f.Run(CmdId::EditCopyAct);
  // A copied row deleted: only the other one is pasted.
  f.tree.DeleteActionAt(1);
  // The deleted row drops out of the clipboard list at once.
  EXPECT_EQ(f.editor.ClbList().Count(), 1u);
  f.SelectRows({}, 2);
  f.Run(CmdId::EditPasteAct);
  // Only the 3 ms copy is pasted, after the 4 ms row.
  EXPECT_EQ(f.Rows(), Ms({1, 3, 4, 3}));
  // Copy, then a new document: nothing to paste.
  f.SelectRows({0}, 0);
  f.Run(CmdId::EditCopyAct);
  EXPECT_TRUE(f.Enabled(CmdId::EditPasteAct));
  f.doc.ClearActions();
  f.app.Refresh();
  // Clearing the document empties the clipboard, and Refresh recomputes the command states.
  EXPECT_FALSE(f.Enabled(CmdId::EditPasteAct));
  // Opening a file empties it too.
  f.LoadAndSelect(Sleeps(2), {0}, 0);
  f.Run(CmdId::EditCopyAct);
  f.Load(Sleeps(3));
  f.app.Refresh();
  EXPECT_FALSE(f.Enabled(CmdId::EditPasteAct));
}

TEST(Clipboard, CutAndCopyNeedAFocusedRow) {
  EditorFixture f;
  f.LoadAndSelect(Sleeps(3), {0}, std::nullopt);
  // A selection without a focused row does not enable Copy or Cut.
  EXPECT_FALSE(f.Enabled(CmdId::EditCopyAct));
  EXPECT_FALSE(f.Enabled(CmdId::EditCutAct));
  f.SelectRows({0}, 0);
  EXPECT_TRUE(f.Enabled(CmdId::EditCopyAct));
  EXPECT_TRUE(f.Enabled(CmdId::EditCutAct));
}

TEST(Delete, AsksFirstAndATickedBoxStopsTheQuestion) {
  EditorFixture f;
  f.LoadAndSelect(Sleeps(5), {1, 3}, 3);
  // The user answers No with the box ticked.
  f.checkBox.answer = {mr::kNo, true};
  f.Run(CmdId::DelAct);
  ASSERT_EQ(f.checkBox.requests.size(), 1u);
  const CheckBoxDlgRequest& rq = f.checkBox.requests[0];
  EXPECT_EQ(rq.caption, u"T21");
  EXPECT_EQ(rq.message, u"T34");
  EXPECT_EQ(rq.checkText, u"T7");
  EXPECT_FALSE(rq.checked);
  EXPECT_EQ(rq.defaultButton, dbNone);
  EXPECT_EQ(rq.buttons, (std::vector<TDlgButton>{dbYes, dbNo}));
  EXPECT_EQ(f.doc.Count(), 5u);  // No: nothing goes, and the box asks again next time
  // The tick is only kept after Yes, so the question is still asked.
  EXPECT_TRUE(f.editor.fShowDelDlg);

  f.checkBox.answer = {mr::kYes, true};
  f.Run(CmdId::DelAct);
  EXPECT_EQ(f.Rows(), Ms({1, 3, 5}));
  EXPECT_FALSE(f.editor.fShowDelDlg);
  EXPECT_TRUE(f.doc.Modified());
  // The row now at the position the last deleted row had when it went is selected.
  EXPECT_EQ(f.SelectedRows(), (std::vector<size_t>{2}));

  f.Run(CmdId::DelAct);
  EXPECT_EQ(f.checkBox.requests.size(), 2u);  // not asked again
  EXPECT_EQ(f.Rows(), Ms({1, 3}));
}

TEST(Delete, TheLastRowsGoAndTheRowNowLastIsSelected) {
  EditorFixture f;
  f.editor.fShowDelDlg = false;
  f.LoadAndSelect(Sleeps(5), {3, 4}, 4);
  f.Run(CmdId::DelAct);
  EXPECT_EQ(f.Rows(), Ms({1, 2, 3}));
  // The last deleted position, 3, is past the end, so row 2, now the last row, is selected and
  // focused.
  EXPECT_EQ(f.SelectedRows(), (std::vector<size_t>{2}));
  EXPECT_EQ(f.tree.FocusedRow(), 2u);
}

TEST(Delete, NothingWhileACellEditorIsOpenOrWhileBusy) {
  EditorFixture f;
  f.editor.fShowDelDlg = false;
  f.LoadAndSelect(Sleeps(3), {1}, 1);
  f.tree.SetEditing(true);
  // While a cell editor is open, the command body itself does nothing, not only its enabled state.
  f.editor.DelActExecute();
  EXPECT_EQ(f.doc.Count(), 3u);
  f.tree.SetEditing(false);
  bool playing = true;
  Subscriptions bound;
  bound += f.app.ops.isPlaying.Bind([&] { return playing; });
  f.app.Refresh();
  // The bound isPlaying reports true, so Delete is disabled until the next Refresh sees false.
  EXPECT_FALSE(f.Enabled(CmdId::DelAct));
  playing = false;
  f.app.Refresh();
  EXPECT_TRUE(f.Enabled(CmdId::DelAct));
}

TEST(Delete, APathRowTakesItsFollowers) {
  EditorFixture f;
  f.editor.fShowDelDlg = false;
  f.Load([] {
    std::vector<std::unique_ptr<TMacroAction>> v;
    v.push_back(EditorFixture::Sleep(1));
    v.push_back(EditorFixture::Move(0, 0, 1, 1));
    v.push_back(EditorFixture::Move(1, 1, 2, 2));
    v.push_back(EditorFixture::Move(2, 2, 3, 3));
    v.push_back(EditorFixture::Sleep(2));
    return v;
  }());
  // The three moves in a row form one path row, so five actions show as three rows.
  ASSERT_EQ(f.tree.RowCount(), 3u);
  f.SelectRows({1}, 1);
  f.Run(CmdId::DelAct);
  // Deleting the path row removes all three moves, and the 2 ms sleep then at row 1 is selected.
  EXPECT_EQ(f.doc.Count(), 2u);
  EXPECT_EQ(f.Rows(), Ms({1, 2}));
  EXPECT_EQ(f.SelectedRows(), (std::vector<size_t>{1}));
}

TEST(Insert, ABlankActionAfterTheFocusedRow) {
  EditorFixture f;
  f.LoadAndSelect(Sleeps(3), {0}, 0);
  EXPECT_TRUE(f.Enabled(CmdId::InsertAct));
  f.Run(CmdId::InsertAct);
  // The blank action goes right after the focused row 0.
  EXPECT_EQ(f.Kinds(), (std::vector<TActionType>{atSleep, atNone, atSleep, atSleep}));
  EXPECT_EQ(f.SelectedRows(), (std::vector<size_t>{1}));
  EXPECT_EQ(f.tree.FocusedRow(), 1u);
  EXPECT_EQ(f.tree.FocusedColumn(), kColAction);
  // Focus moves to the new row's action column, whose cell shows nothing for an action without a
  // kind.
  EXPECT_EQ(f.tree.CellText(1, kColAction), u"");
  // Without a focused row the blank action goes to the end.
  f.SelectRows({}, std::nullopt);
  f.Run(CmdId::InsertAct);
  EXPECT_EQ(f.doc.At(4).ActionType(), atNone);
}

TEST(DialogCommands, StayDisabledWithoutTheActionDialogs) {
  EditorFixture f;
  f.LoadAndSelect(Sleeps(3), {0, 1, 2}, 0);
  f.tree.SetFocusedColumn(kColValue);
  f.app.Refresh();
  for (CmdId id : {CmdId::InsertClickAct, CmdId::InsertWheelAct, CmdId::InsertMoveAct,
                   CmdId::InsertKeyAct, CmdId::InsertCharsAct, CmdId::InsertSleepAct,
                   CmdId::InsertPixelAct, CmdId::EditDlgAct, CmdId::EditSelDlgAct})
    EXPECT_FALSE(f.Enabled(id)) << static_cast<int>(id);
  // The C key is not handled without a launcher.
  EXPECT_FALSE(f.tree.KeyDown('C', false, false, false));
  FakeLauncher launcher;
  f.editor.SetDialogLauncher(&launcher);
  for (CmdId id :
       {CmdId::InsertClickAct, CmdId::InsertPixelAct, CmdId::EditDlgAct, CmdId::EditSelDlgAct})
    EXPECT_TRUE(f.Enabled(id)) << static_cast<int>(id);
  // Recording: no inserting through dialogs, but the pixel wait and the blank action stay.
  bool recording = true;
  Subscriptions bound;
  bound += f.app.ops.isRecording.Bind([&] { return recording; });
  f.app.Refresh();
  // While recording, the dialog inserts and the edit dialog are disabled, while the pixel insert
  // and the blank insert stay enabled.
  EXPECT_FALSE(f.Enabled(CmdId::InsertClickAct));
  EXPECT_TRUE(f.Enabled(CmdId::InsertPixelAct));
  EXPECT_TRUE(f.Enabled(CmdId::InsertAct));
  EXPECT_FALSE(f.Enabled(CmdId::EditDlgAct));
  // A paused playback allows inserting.
  recording = false;
  bool paused = true;
  bound += f.app.ops.isPlaying.Bind([] { return true; });
  f.editor.hooks.isPaused = [&] { return paused; };
  f.app.Refresh();
  // During playback, only the pause hook decides whether inserting through dialogs is allowed.
  EXPECT_TRUE(f.Enabled(CmdId::InsertClickAct));
  paused = false;
  f.app.Refresh();
  EXPECT_FALSE(f.Enabled(CmdId::InsertClickAct));
}

TEST(DialogCommands, TreeKeysPresetTheClickDialogAndHiddenKindsGetTheBalloon) {
  EditorFixture f;
  FakeLauncher launcher;
  f.editor.SetDialogLauncher(&launcher);
  f.LoadAndSelect(Sleeps(3), {1}, 1);
  // D opens the new-click dialog preset to the left button with count 2, and the result goes after
  // the focused row 1.
  EXPECT_TRUE(f.tree.KeyDown('D', false, false, false));
  ASSERT_EQ(launcher.newCalls.size(), 1u);
  EXPECT_EQ(launcher.newCalls[0].kind, atClick);
  ASSERT_TRUE(launcher.newCalls[0].preset);
  EXPECT_EQ(launcher.newCalls[0].preset->fParam1, kButtonLeft);
  EXPECT_EQ(launcher.newCalls[0].preset->fCount, 2);
  EXPECT_EQ(f.doc.At(2).ActionType(), atClick);
  EXPECT_EQ(f.doc.At(2).fCount, 2);
  EXPECT_EQ(f.tree.FocusedRow(), 2u);  // the new row
  EXPECT_TRUE(f.balloon.requests.empty());

  // K: a key press has no row; the balloon points at the focused row.
  EXPECT_TRUE(f.tree.KeyDown('K', false, false, false));
  // The key press is inserted at document index 3 but gets no row, so the row count stays 4. The
  // balloon text is shown at the focused row 2.
  EXPECT_EQ(f.doc.At(3).ActionType(), atKeyPress);
  EXPECT_EQ(f.tree.RowCount(), 4u);
  ASSERT_EQ(f.balloon.requests.size(), 1u);
  EXPECT_EQ(f.balloon.requests[0].text, u"T35");
  EXPECT_EQ(f.balloon.requests[0].row, 2u);
  // Cancel inserts nothing.
  launcher.fillNew = [](TMacroAction&) { return false; };
  f.Run(CmdId::InsertSleepAct);
  // Cancelling the sleep dialog inserts nothing; the five actions remain.
  EXPECT_EQ(f.doc.Count(), 5u);
}

TEST(DialogCommands, EditAllSelectedGivesEveryRowTheEditedValues) {
  EditorFixture f;
  FakeLauncher launcher;
  f.editor.SetDialogLauncher(&launcher);
  auto list = Sleeps(0);
  for (int ms : {100, 200, 300}) list.push_back(EditorFixture::Sleep(ms));
  list[1]->fComment = u"focused";
  list.push_back(EditorFixture::Click(1, 1));
  // Three sleeps and a click; rows 0 to 2 are selected and the 200 ms sleep at row 1 is focused.
  f.LoadAndSelect(std::move(list), {0, 1, 2}, 1);
  f.tree.SetFocusedColumn(kColValue);
  f.app.Refresh();
  EXPECT_TRUE(f.Visible(CmdId::EditSelDlgAct));
  launcher.edit = [](TMacroAction& a) {
    EXPECT_EQ(a.fDelay, 200);  // the focused row's values
    a.fDelay = 500;
    a.fParam1 = 500;
    return true;
  };
  f.Run(CmdId::EditSelDlgAct);
  EXPECT_EQ(launcher.editCaptions, std::vector<std::u16string>{u"T721"});
  // All three selected sleeps take the edited values, and the focused row's comment is copied to
  // them too; the unselected click is untouched.
  EXPECT_EQ(f.Rows(), (Rows{u"500 ms", u"500 ms", u"500 ms", u"1, 1"}));
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(f.doc.At(i).fComment, u"focused");
  EXPECT_TRUE(f.doc.Modified());
  // Rows of different kinds cannot be edited together.
  f.SelectRows({2, 3}, 2);
  // A selection of a sleep and a click hides the command.
  EXPECT_FALSE(f.Visible(CmdId::EditSelDlgAct));
}

TEST(DialogCommands, EditingAPathShowsItAsOneMoveAndAsksBeforeReplacingIt) {
  EditorFixture f;
  FakeLauncher launcher;
  f.editor.SetDialogLauncher(&launcher);
  auto list = Sleeps(1);
  for (int i = 0; i < 3; ++i) {
    list.push_back(EditorFixture::Move(10 * i, 10 * i, 10 * i + 10, 10 * i + 10));
    list.back()->fDelay = 7 + i;
  }
  f.LoadAndSelect(std::move(list), {1}, 1);
  ASSERT_EQ(f.tree.RowCount(), 2u);
  // The path's duration adds the delays of its second and third moves (8 + 9); the first move's 7
  // is left out.
  EXPECT_EQ(f.editor.PathDuration(1), 8 + 9);
  TMacroAction shown;
  launcher.edit = [&](TMacroAction& a) {
    shown.Assign(a);
    a.fParam1 = 99;
    return true;
  };
  f.window.nextMessageResult = mb::kIdNo;
  f.Run(CmdId::EditDlgAct);
  EXPECT_EQ(launcher.editCaptions, std::vector<std::u16string>{u"T720"});
  EXPECT_EQ(shown.fParam3, 20);  // the last move's start
  EXPECT_EQ(shown.fDelay, 17);
  ASSERT_EQ(f.window.messages.size(), 1u);
  EXPECT_EQ(f.window.messages[0].text, u"T36");
  // After No, the path stays as three moves and its first move keeps fParam1 0.
  EXPECT_EQ(f.doc.Count(), 4u);
  EXPECT_EQ(f.doc.At(1).fParam1, 0);
  f.window.nextMessageResult = mb::kIdYes;
  f.Run(CmdId::EditDlgAct);
  // After Yes, the three moves are replaced by the one edited move, carrying the shown end and the
  // summed delay.
  EXPECT_EQ(f.doc.Count(), 2u);
  EXPECT_EQ(f.doc.At(1).fParam1, 99);
  EXPECT_EQ(f.doc.At(1).fParam3, 20);
  EXPECT_EQ(f.doc.At(1).fDelay, 17);
}

TEST(DragDrop, TwoRowsDroppedAboveTheFirstGoToTheFrontInOrder) {
  EditorFixture f;
  f.LoadAndSelect(Sleeps(5), {2, 4}, 4);
  // Rows 2 and 4 (3 ms and 5 ms) are dropped above row 0; they go to the front in their order and
  // remain selected.
  f.editor.DropRows(0, DropMode::Above, false);
  EXPECT_EQ(f.Rows(), Ms({3, 5, 1, 2, 4}));
  EXPECT_EQ(f.SelectedRows(), (std::vector<size_t>{0, 1}));
  EXPECT_TRUE(f.doc.Modified());
}

TEST(DragDrop, DropPositionsChooseTheAnchor) {
  struct Case {
    const char* what;
    std::optional<size_t> row;
    DropMode mode;
    Rows rows;
  } cases[] = {
      {"below the rows: after the last", std::nullopt, DropMode::Nowhere, Ms({1, 3, 4, 2})},
      {"above row 3: after row 2", 3, DropMode::Above, Ms({1, 3, 2, 4})},
      {"on row 2: after it", 2, DropMode::OnOrBelow, Ms({1, 3, 2, 4})},
      {"on itself: nothing", 1, DropMode::OnOrBelow, Ms({1, 2, 3, 4})},
  };
  for (const auto& c : cases) {
    EditorFixture f;
    f.LoadAndSelect(Sleeps(4), {1}, 1);
    // The single selected row 1 (2 ms) is dropped; dropping it on itself leaves the order
    // unchanged.
    f.editor.DropRows(c.row, c.mode, false);
    EXPECT_EQ(f.Rows(), c.rows) << c.what;
  }
}

TEST(DragDrop, ACopyDropCopiesAndSelectsTheCopies) {
  EditorFixture f;
  f.LoadAndSelect(Sleeps(4), {0, 1}, 1);
  // The originals stay, and the selection moves to the copies appended after row 3.
  f.editor.DropRows(3, DropMode::OnOrBelow, true);
  EXPECT_EQ(f.Rows(), Ms({1, 2, 3, 4, 1, 2}));
  EXPECT_EQ(f.SelectedRows(), (std::vector<size_t>{4, 5}));
}

TEST(MoveAction, APathMovesAsOneBlockAndMovesAfterAPathKeepTheirOrder) {
  EditorFixture f;
  auto list = Sleeps(2);
  list.push_back(EditorFixture::Move(1, 1, 2, 2));
  list.push_back(EditorFixture::Move(2, 2, 3, 3));
  list.push_back(EditorFixture::Click(5, 5));
  f.Load(std::move(list));
  ASSERT_EQ(f.tree.RowCount(), 4u);
  TMacroAction* path = &f.doc.At(2);
  // A null anchor means the front. Moving the path's first action takes its follower with it, and
  // the rows are regrouped without changing their number.
  EXPECT_TRUE(f.editor.MoveAction(nullptr, *path));
  EXPECT_EQ(f.Kinds(),
            (std::vector<TActionType>{atMouseMove, atMouseMove, atSleep, atSleep, atClick}));
  EXPECT_EQ(f.tree.RowCount(), 4u);
  EXPECT_FALSE(f.editor.MoveAction(nullptr, *path));  // already at the front

  // Cut two move rows and paste them after the path: they join it, in their order.
  EditorFixture g;
  auto moves = Sleeps(1);
  moves.push_back(EditorFixture::Move(1, 1, 1, 1));
  moves.push_back(EditorFixture::Sleep(2));
  moves.push_back(EditorFixture::Move(2, 2, 2, 2));
  moves.push_back(EditorFixture::Sleep(3));
  moves.push_back(EditorFixture::Move(3, 3, 3, 3));
  // Rows 3 and 5 are the 2,2 and 3,3 moves, each a separate row between sleeps; the focused row 1
  // is the 1,1 move.
  g.LoadAndSelect(std::move(moves), {3, 5}, 3);
  g.Run(CmdId::EditCopyAct);
  g.SelectRows({}, 1);
  g.Run(CmdId::EditPasteAct);
  ASSERT_EQ(g.doc.Count(), 8u);
  EXPECT_EQ(g.doc.At(2).fParam1, 2);
  EXPECT_EQ(g.doc.At(3).fParam1, 3);
  EXPECT_FALSE(MacroTreeModel::HasRow(g.doc.At(2)));
  EXPECT_FALSE(MacroTreeModel::HasRow(g.doc.At(3)));
  // The pasted copies join the focused move's path and get no rows; row 1's value now runs from
  // the first start to the last end.
  EXPECT_EQ(g.tree.CellText(1, kColValue), u"1, 1 \u00BB 3, 3");
}

// --- against the literal algorithms -------------------------------------------------------------

struct Literal {
  // A one-action-at-a-time reference on a separate fixture; its results are compared with the
  // editor's block commands.
  testing::TreeFixture& f;
  MacroTreeModel& tree = f.tree;
  MacroDocument& doc = f.doc;

  // The index returned by the last deletion is kept, so the row that took that place is selected,
  // or none when kept stays -1.
  void Delete() {
    std::ptrdiff_t kept = -1;
    while (tree.SelectedCount() > 0) kept = tree.DeleteRowAction(*tree.FirstSelectedRow());
    tree.SelectActionAt(kept);
    doc.SetModified(true);
  }
  // MoveAction as written, one action at a time, with two changes that every block command
  // makes: the anchor's path end is taken once, before the first action moves (so that moves
  // joining the anchor's path do not turn the block round), and the path merge runs once after
  // the last action moved (so that an action taken out from between two moves does not make
  // a row that was not moved a follower that then travels with the next block).
  TMacroAction* anchorEnd = nullptr;
  bool moved = false;
  void BeginBlock(TMacroAction* anchor) {
    // For a move anchor, the path's last action is the anchor, so blocks land after the whole path
    // rather than inside it.
    anchorEnd = anchor && anchor->ActionType() == atMouseMove ? &tree.PathEnd(*anchor) : anchor;
    moved = false;
  }
  void EndBlock() {
    if (!moved) return;
    tree.MergePathRows();
    doc.SetModified(true);
  }
  void Move(TMacroAction& action) {
    // With fewer than two actions there is nothing to reorder.
    if (doc.Count() < 2) return;
    // Without an anchor a is -1, so the target is 0, the front.
    const std::ptrdiff_t a =
        anchorEnd ? static_cast<std::ptrdiff_t>(*tree.IndexOf(*anchorEnd)) : -1;
    const auto cur = static_cast<std::ptrdiff_t>(*tree.IndexOf(action));
    const std::ptrdiff_t target = a < cur ? a + 1 : a;
    if (target == cur) return;
    size_t last = static_cast<size_t>(cur);
    // With path saving on, a move takes its followers up to its path end as one block.
    if (action.ActionType() == atMouseMove && doc.SaveMousePath)
      last = tree.PathEndIndex(static_cast<size_t>(cur));
    if (a >= cur && a <= static_cast<std::ptrdiff_t>(last)) return;  // the anchor's own path
    const size_t length = last - static_cast<size_t>(cur) + 1;
    std::vector<std::pair<std::unique_ptr<TMacroAction>, ActionMarks>> block;
    for (size_t k = 0; k < length; ++k) {
      // The marks are read before each Remove, because every removal shifts the next action down
      // to index cur.
      ActionMarks marks = doc.Sequence().Marks(static_cast<size_t>(cur));
      block.emplace_back(doc.Sequence().Remove(static_cast<size_t>(cur)), marks);
    }
    // When moving down, the anchor shifts down by the block length. With a = 4, cur = 1 and length
    // 2, the anchor ends at 2, so the block goes to 3 = 4 - 2 + 1, just after it.
    size_t at = a < cur ? static_cast<size_t>(a + 1) : static_cast<size_t>(a) - length + 1;
    for (auto& [ptr, marks] : block) {
      doc.Sequence().Insert(at, std::move(ptr));
      // Only the row and selection marks return; other marks are rebuilt by the merge in EndBlock.
      doc.Sequence().SetMarks(at, marks & (kMarkRow | kMarkSelected), true);
      ++at;
    }
    moved = true;
  }
  void Paste(const std::vector<TMacroAction*>& items, bool cutting) {
    TMacroAction* anchor = tree.FocusedAction();
    // Without a focused row, the first row's action is the anchor.
    if (!anchor) anchor = &tree.RowAction(0);
    tree.ClearSelection();
    BeginBlock(anchor);
    // Each item goes directly after the anchor, so walking the items backwards leaves the block in
    // its original order.
    for (size_t i = items.size(); i-- > 0;) {
      TMacroAction* placed = items[i];
      if (cutting) {
        Move(*items[i]);
      } else {
        auto copy = std::make_unique<TMacroAction>();
        copy->Assign(*items[i]);
        placed = &tree.InsertAction(anchor, std::move(copy));
      }
      if (!cutting)
        if (auto row = tree.RowOf(*placed)) tree.SetRowSelected(*row, true);
    }
    EndBlock();
    // Cut rows are selected only after EndBlock, because the merge can take their rows away.
    if (cutting)
      for (TMacroAction* item : items)
        if (auto row = tree.RowOf(*item)) tree.SetRowSelected(*row, true);
    if (auto row = tree.FirstSelectedRow()) tree.SetFocusedRow(*row);
  }
  void Drop(TMacroAction* anchor, bool copy) {
    auto items = tree.SelectedActions();
    BeginBlock(anchor);
    for (size_t i = items.size(); i-- > 0;) {
      if (copy) {
        // The source row is deselected, so only the copies end up selected.
        if (auto row = tree.RowOf(*items[i])) tree.SetRowSelected(*row, false);
        auto c = std::make_unique<TMacroAction>();
        c->Assign(*items[i]);
        TMacroAction& added = tree.InsertAction(anchor, std::move(c));
        if (auto row = tree.RowOf(added)) tree.SetRowSelected(*row, true);
      } else {
        Move(*items[i]);
      }
    }
    EndBlock();
  }
};

// A row whose action is no move (the block after a path end is placed differently, see
// MoveAction above); none when there is none.
std::optional<size_t> NonMoveRow(testing::TreeFixture& f, std::mt19937& random) {
  std::vector<size_t> rows;
  for (size_t r = 0; r < f.tree.RowCount(); ++r)
    if (f.tree.RowAction(r).ActionType() != atMouseMove) rows.push_back(r);
  if (rows.empty()) return std::nullopt;
  // Returns a random row whose action is not a move; copies are anchored only there.
  return rows[random() % rows.size()];
}

TEST(EditingReference, DeletePasteAndDropGiveTheLiteralResultsOnRandomDocuments) {
  std::mt19937 random(11);
  // The fixed seed makes every round reproducible; each round compares the literal and the fast
  // result of one command on the same random document.
  for (int round = 0; round < 3000; ++round) {
    const auto setup = testing::RandomSetup::Make(random, 30);
    // Command 0 deletes, 1 copies and pastes, 2 cuts and pastes, 3 drops by moving, and 4 drops by
    // copying.
    const int command = static_cast<int>(random() % 5);
    // bulkFrom is set to 0 or 1000, so both settings of the fast editor are compared with the
    // reference.
    const size_t bulkFrom = random() % 2 ? 0 : 1000;
    EditorFixture literal, fast;
    setup.ApplyTo(literal);
    setup.ApplyTo(fast);
    fast.editor.bulkFrom = bulkFrom;
    fast.editor.fShowDelDlg = false;
    // Rounds with no rows or no selection are skipped, since none of the commands has work to do
    // then.
    if (fast.tree.RowCount() == 0 || fast.tree.SelectedCount() == 0) continue;
    // Moving blocks may go after any row; copies go after rows that are no moves (after a
    // path end, copied moves join the path, which the literal insertion cannot show).
    const bool copying = command == 1 || command == 4;
    std::optional<size_t> anchorRow =
        copying ? NonMoveRow(fast, random) : std::optional<size_t>(random() % fast.tree.RowCount());
    if (!anchorRow) continue;
    SCOPED_TRACE("round " + std::to_string(round) + " command " + std::to_string(command) + " " +
                 testing::Describe(Snap(literal)));
    Literal lit{literal};
    switch (command) {
      case 0:
        lit.Delete();
        fast.editor.DelActExecute();
        break;
      case 1:
      case 2: {
        const bool cut = command == 2;
        auto items = literal.tree.SelectedActions();
        fast.editor.ClbList().Fill(fast.tree.SelectedActions(), cut);
        literal.tree.SetFocusedRow(*anchorRow);
        fast.tree.SetFocusedRow(*anchorRow);
        lit.Paste(items, cut);
        fast.editor.EditPasteActExecute();
        break;
      }
      default: {
        const bool copy = command == 4;
        // Both fixtures drop with no focused row, so the fast drop on the anchor row meets the
        // reference drop after that row's action.
        literal.tree.SetFocusedRow(std::nullopt);
        fast.tree.SetFocusedRow(std::nullopt);
        lit.Drop(&literal.tree.RowAction(*anchorRow), copy);
        fast.editor.DropRows(*anchorRow, DropMode::OnOrBelow, copy);
        break;
      }
    }
    auto want = Snap(literal), have = Snap(fast);
    // The fast editor's state must be internally consistent before it is compared with the
    // reference.
    ASSERT_TRUE(have.consistent);
    ASSERT_EQ(have, want) << "\nwant " << testing::Describe(want) << "\nhave "
                          << testing::Describe(have);
  }
}

}  // namespace
}  // namespace tv
