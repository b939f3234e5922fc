/*
 * Tests MacroTreeModel through TreeFixture. The tests cover how document actions become rows: runs
 * of mouse moves fold into their head's row, and filters hide kinds. They check that appending,
 * inserting and deleting keep rows, selection, focus and the stored action pointers consistent.
 * Other tests cover cell text, window colours, icons, ApplyValueText parsing, key shortcuts,
 * selection gestures, recording, preview feedback and the status text. Many tests finish with
 * CheckRowMarks to confirm the row marks still agree with the model.
 */
#include "editor/macro_tree_model.h"

#include <gtest/gtest.h>

#include "tree_fixture.h"

namespace tv {
namespace {

using testing::TreeFixture;

// Moves the caller's vector into the by-value parameter of Load; the source must not be used
// afterwards.
std::vector<std::unique_ptr<TMacroAction>> List(std::vector<std::unique_ptr<TMacroAction>>& from) {
  return std::move(from);
}

// Seven actions make five rows. The three chained moves fold into row 0, which shows the first
// move's start and the last move's start, 10,10 and 30,30. The click, the single move, the sleep
// and the move after the sleep each get a row of their own.
TEST(MacroTreeRows, APathShowsTheStartPointsOfItsFirstAndLastMove) {
  TreeFixture f;
  f.doc.SaveMousePath = true;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Move(10, 10, 20, 20));
  l.push_back(TreeFixture::Move(20, 20, 30, 30));
  l.push_back(TreeFixture::Move(30, 30, 40, 40));
  l.push_back(TreeFixture::Click(5, 6));
  l.push_back(TreeFixture::Move(100, 200, 100, 200));
  l.push_back(TreeFixture::Sleep(20));
  l.push_back(TreeFixture::Move(100, 200, 300, 400));
  f.Load(List(l));
  EXPECT_EQ(f.tree.RowCount(), 5u);
  EXPECT_EQ(f.view.rowCount, 5u);
  EXPECT_EQ(f.Values(), (std::vector<std::u16string>{u"10, 10 \u00BB 30, 30", u"5, 6", u"100, 200",
                                                     u"20 ms", u"100, 200 \u00BB 300, 400"}));
  EXPECT_EQ(f.tree.CellText(0, kColAction), u"T600");
  EXPECT_EQ(f.tree.CellText(1, kColAction), u"T606");
  // PathEnd of a head is its last follower, and PathEnd of a move with no followers is the move
  // itself.
  EXPECT_EQ(&f.tree.PathEnd(f.doc.At(0)), &f.doc.At(2));
  EXPECT_EQ(&f.tree.PathEnd(f.doc.At(4)), &f.doc.At(4));
  EXPECT_EQ(f.tree.RowBefore(3), 0u);
  EXPECT_EQ(f.tree.RowBefore(0), std::nullopt);
  // After Load, LastAction is the final loaded action.
  EXPECT_EQ(f.tree.LastAction, &f.doc.At(6));
  EXPECT_TRUE(f.tree.CheckRowMarks());
  // Without the path option a loaded run of moves still folds, but the head shows itself.
  f.doc.SaveMousePath = false;
  EXPECT_EQ(f.tree.CellText(0, kColValue), u"10, 10 \u00BB 20, 20");
}

// Seven actions give three rows: the first two moves fold, the key press gets no row, and the last
// three moves fold into one row.
TEST(MacroTreeRows, FilterTogglesMarkModifiedAndRefoldPaths) {
  TreeFixture f;
  f.doc.SaveMousePath = true;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Move(1, 1, 2, 2));
  l.push_back(TreeFixture::Move(2, 2, 3, 3));
  l.push_back(TreeFixture::Click(5, 6));
  l.push_back(TreeFixture::Action(atKeyPress, 65));
  l.push_back(TreeFixture::Move(3, 3, 4, 4));
  l.push_back(TreeFixture::Move(4, 4, 5, 5));
  l.push_back(TreeFixture::Move(5, 5, 6, 6));
  f.Load(List(l));
  ASSERT_EQ(f.tree.RowCount(), 3u);
  ASSERT_FALSE(f.doc.Modified());

  // Hiding moves leaves only the click's row and marks the document modified.
  EXPECT_TRUE(f.app.Commands.Execute(CmdId::ShowMouseMovesAct));
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_FALSE(f.doc.ShowMouseMoves());
  EXPECT_EQ(f.tree.RowCount(), 1u);
  EXPECT_EQ(f.view.rowCount, 1u);
  EXPECT_FALSE(f.app.Commands[CmdId::ShowMouseMovesAct].checked);

  // Showing moves again refolds the last run, whose row now reads from 3,3 to 5,5, the start of
  // its third move.
  f.app.Commands.Execute(CmdId::ShowMouseMovesAct);
  EXPECT_EQ(f.tree.RowCount(), 3u);
  EXPECT_EQ(f.Values()[2], u"3, 3 \u00BB 5, 5");
  EXPECT_TRUE(f.app.Commands[CmdId::ShowMouseMovesAct].checked);

  // "Key presses" never turns on: the command leaves it unchecked, shows no key and still
  // marks the document modified.
  f.doc.SetModified(false);
  f.app.Commands.Execute(CmdId::ShowKeysAct);
  EXPECT_FALSE(f.app.Commands[CmdId::ShowKeysAct].checked);
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_EQ(f.tree.RowCount(), 3u);
  EXPECT_TRUE(f.tree.CheckRowMarks());
}

// Appending a move folds it into the path only when the document's last action is a move.
TEST(MacroTreeRows, AppendingFoldsMovesOnlyBehindAMove) {
  TreeFixture f;
  f.doc.SaveMousePath = true;
  f.tree.AppendAction(TreeFixture::Move(0, 0, 1, 1));
  f.tree.AppendAction(TreeFixture::Move(1, 1, 2, 2));  // joins the path
  EXPECT_EQ(f.tree.RowCount(), 1u);
  EXPECT_TRUE(f.doc.Modified());
  f.tree.AppendAction(TreeFixture::Click(3, 3));
  EXPECT_EQ(f.tree.RowCount(), 2u);
  // The action added last is a move inserted further up; a move appended now follows a
  // click in the list and so gets its own row.
  TMacroAction& click = f.doc.At(2);
  f.tree.InsertAction(nullptr, TreeFixture::Move(9, 9, 9, 9));
  ASSERT_EQ(f.tree.LastAction->ActionType(), atMouseMove);
  f.tree.AppendAction(TreeFixture::Move(7, 7, 8, 8));
  // Four rows: the path and the click from before, plus one each for the inserted move and the
  // appended move.
  EXPECT_EQ(f.tree.RowCount(), 4u);
  EXPECT_EQ(f.tree.RowOf(f.doc.At(4)), 3u);
  EXPECT_EQ(f.tree.RowOf(click), 2u);
  EXPECT_TRUE(f.tree.CheckRowMarks());
}

// An insert anchored on a path head goes after the path's last follower, so the sleep lands at
// document index 2 and row 1.
TEST(MacroTreeRows, InsertingGoesAfterTheAnchorsPathAndJoinsPathsInPathMode) {
  TreeFixture f;
  f.doc.SaveMousePath = true;
  f.tree.AppendAction(TreeFixture::Move(0, 0, 1, 1));
  f.tree.AppendAction(TreeFixture::Move(1, 1, 2, 2));
  f.tree.AppendAction(TreeFixture::Click(3, 3));
  TMacroAction& head = f.doc.At(0);
  TMacroAction& sleep = f.tree.InsertAction(&head, TreeFixture::Sleep(100));
  EXPECT_EQ(f.doc.IndexOf(sleep), 2u);
  EXPECT_EQ(f.tree.RowOf(sleep), 1u);
  // A move inserted after the head continues the path, so it gets no row and the head's value now
  // ends at the new move's start, 2,2.
  TMacroAction& joined = f.tree.InsertAction(&head, TreeFixture::Move(2, 2, 5, 5));
  EXPECT_EQ(f.doc.IndexOf(joined), 2u);
  EXPECT_FALSE(MacroTreeModel::HasRow(joined));
  EXPECT_EQ(f.tree.CellText(0, kColValue), u"0, 0 \u00BB 2, 2");
  // A key press goes into the document but gets no row.
  f.tree.InsertAction(&sleep, TreeFixture::Action(atKeyPress, 65));
  // Six actions but only three rows: the path, the sleep and the click.
  EXPECT_EQ(f.doc.Count(), 6u);
  EXPECT_EQ(f.tree.RowCount(), 3u);
  EXPECT_TRUE(f.tree.CheckRowMarks());
}

// The document is a click, a path of three moves and a sleep, and BubbleAction points at a
// follower inside the path.
TEST(MacroTreeRows, DeletingAPathHeadTakesItsFollowersAndEveryReference) {
  TreeFixture f;
  f.doc.SaveMousePath = true;
  f.tree.AppendAction(TreeFixture::Click(1, 1));
  f.tree.AppendAction(TreeFixture::Move(0, 0, 1, 1));
  f.tree.AppendAction(TreeFixture::Move(1, 1, 2, 2));
  f.tree.AppendAction(TreeFixture::Move(2, 2, 3, 3));
  f.tree.AppendAction(TreeFixture::Sleep(10));
  f.tree.BubbleAction = &f.doc.At(2);
  f.tree.SelectRow(1);
  f.doc.SetModified(false);
  // Deleting row 1 removes the head and both followers, taking the count from 5 to 2. It clears
  // BubbleAction, the focus and the selection, and leaves the modified mark unset.
  EXPECT_EQ(f.tree.DeleteRowAction(1), 1);
  EXPECT_EQ(f.doc.Count(), 2u);
  EXPECT_EQ(f.tree.RowCount(), 2u);
  EXPECT_EQ(f.tree.BubbleAction, nullptr);
  EXPECT_EQ(f.tree.FocusedAction(), nullptr);
  EXPECT_EQ(f.tree.SelectedCount(), 0u);
  EXPECT_FALSE(f.doc.Modified());
  // LastAction still points at the sleep, which now sits at index 1.
  EXPECT_EQ(f.tree.LastAction, &f.doc.At(1));
  f.tree.SelectActionAt(1);
  EXPECT_EQ(f.tree.FocusedRow(), 1u);
  // A row past the end is reported as -1.
  EXPECT_EQ(f.tree.DeleteRowAction(7), -1);
  // Deleting the last rows selects the row that now stands last.
  f.tree.DeleteActionAt(1);
  f.tree.SelectActionAt(1);
  EXPECT_EQ(f.tree.FocusedRow(), 0u);
  EXPECT_TRUE(f.tree.CheckRowMarks());
}

// Load folds the two moves even without path mode, and deleting their row removes both moves,
// leaving the two clicks.
TEST(MacroTreeRows, DeletingAHeadWithoutPathModeLeavesNoHiddenMoves) {
  TreeFixture f;
  f.doc.SaveMousePath = false;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Click(1, 1));
  l.push_back(TreeFixture::Move(0, 0, 1, 1));
  l.push_back(TreeFixture::Move(1, 1, 2, 2));
  l.push_back(TreeFixture::Click(2, 2));
  f.Load(List(l));
  ASSERT_EQ(f.tree.RowCount(), 3u);
  f.tree.DeleteRowAction(1);
  EXPECT_EQ(f.doc.Count(), 2u);
  EXPECT_EQ(f.tree.RowCount(), 2u);
}

// All eight actions get rows. Each focus-window action colours its own row and the following rows
// until the next one, so Focus(1) covers rows 1 to 3 and Focus(3) covers rows 4 and 5.
TEST(MacroTreeRows, WindowColoursRunFromEachFocusWindowActionToTheNext) {
  TreeFixture f;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Click(1, 1));
  l.push_back(TreeFixture::Focus(1));
  l.push_back(TreeFixture::Click(2, 2));
  l.push_back(TreeFixture::Sleep(5));
  l.push_back(TreeFixture::Focus(3));
  l.push_back(TreeFixture::Click(3, 3));
  l.push_back(TreeFixture::Focus(7));
  l.push_back(TreeFixture::Click(4, 4));
  f.Load(List(l));
  std::vector<std::optional<uint32_t>> colours;
  for (size_t r = 0; r < f.tree.RowCount(); ++r) colours.push_back(f.tree.RowColour(r));
  const auto c1 = kWindowColours[1], c3 = kWindowColours[3];
  // The Focus(7) row and the click after it get no colour.
  EXPECT_EQ(colours, (std::vector<std::optional<uint32_t>>{std::nullopt, c1, c1, c1, c3, c3,
                                                           std::nullopt, std::nullopt}));
  EXPECT_EQ(kWindowColours[0], 0xFFFCE0u);  // RGB(224, 252, 255)
  // With window changes hidden only the system colour remains.
  f.app.Commands.Execute(CmdId::ShowFocusAct);
  for (size_t r = 0; r < f.tree.RowCount(); ++r) EXPECT_EQ(f.tree.RowColour(r), std::nullopt);
  // A kind change reported through RefreshActionRow moves the colour boundary.
  f.app.Commands.Execute(CmdId::ShowFocusAct);
  f.doc.At(4).SetActionType(atSleep);
  f.tree.RefreshActionRow(f.doc.At(4));
  EXPECT_EQ(f.tree.RowColour(5), c1);
}

TEST(MacroTreeRows, IconsByKindAndButton) {
  struct Case {
    TActionType kind;
    int32_t button;
    int icon;
  };
  // Each case gives the kind, fParam1 and the expected icon; -1 means no icon, as for a click with
  // button 3 and for atNone.
  const Case cases[] = {
      {atMouseMove, 0, 3}, {atMouseButton, 1, 4}, {atClick, 2, 6},  {atClick, 4, 5},
      {atClick, 5, 7},     {atMouseButton, 6, 7}, {atClick, 3, -1}, {atWheel, 0x800, 8},
      {atSleep, 0, 1},     {atFocusWindow, 0, 0}, {atNone, 0, -1},
  };
  for (const auto& c : cases) {
    TMacroAction a(c.kind);
    a.fParam1 = c.button;
    EXPECT_EQ(RowIconOf(a), c.icon) << int(c.kind) << " " << c.button;
  }
}

// Five rows: the two-move path, the click, the single move, the focus-window action and the
// kindless action.
TEST(MacroTreeEditing, EditableCellsByColumn) {
  TreeFixture f;
  f.doc.SaveMousePath = true;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Move(0, 0, 1, 1));
  l.push_back(TreeFixture::Move(1, 1, 2, 2));
  l.push_back(TreeFixture::Click(1, 1));
  l.push_back(TreeFixture::Move(5, 5, 6, 6));
  l.push_back(TreeFixture::Focus(0));
  l.push_back(TreeFixture::Action(atNone));
  f.Load(List(l));
  ASSERT_EQ(f.tree.RowCount(), 5u);
  // The action column is never editable and the comment column always is.
  for (size_t r = 0; r < 5; ++r) {
    EXPECT_FALSE(f.tree.CanEdit(r, kColAction));
    EXPECT_TRUE(f.tree.CanEdit(r, kColComment));
  }
  EXPECT_FALSE(f.tree.CanEdit(0, kColValue));  // a path with followers
  EXPECT_TRUE(f.tree.CanEdit(1, kColValue));
  EXPECT_TRUE(f.tree.CanEdit(2, kColValue));   // a single move
  EXPECT_FALSE(f.tree.CanEdit(3, kColValue));  // a focus-window row
  EXPECT_TRUE(f.tree.CanEdit(4, kColValue));   // no kind yet
  EXPECT_EQ(f.tree.CellText(4, kColAction), u"");
  EXPECT_EQ(f.tree.RowIcon(4), -1);
}

// A file may carry kinds this program does not know; a filter that admits one (a set with every
// bit on) gives it a plain row: no words, no value, no icon, and an edited value changes nothing.
TEST(MacroTreeRows, AKindThisProgramDoesNotKnowHasAPlainRow) {
  TreeFixture f;
  f.doc.SaveMousePath = true;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Move(1, 1, 2, 2));
  // Kind 11 has a bit in the all-on filter, so it gets a row; the move after it starts a new row
  // because it does not follow a move.
  l.push_back(TreeFixture::Action(static_cast<TActionType>(11), 7, 8, 9, 10));
  l.push_back(TreeFixture::Move(2, 2, 3, 3));  // not a follower: a row of its own
  l.push_back(TreeFixture::Action(static_cast<TActionType>(77), 7, 8, 9, 10));  // no filter bit
  f.Load(List(l));
  // The filter is set after Load, and the rows are rebuilt with both unknown kinds present.
  f.doc.SetActiveActions(0xFFFF);
  ASSERT_EQ(f.tree.RowCount(), 3u);
  EXPECT_EQ(f.tree.CellText(1, kColAction), u"");
  EXPECT_EQ(f.tree.CellText(1, kColValue), u"");
  EXPECT_EQ(f.tree.RowIcon(1), kIconNone);
  EXPECT_EQ(f.tree.RowIcon(2), kIconMove);
  // Parsing a path text into the unknown kind leaves all its fields equal to a freshly built
  // action.
  f.tree.NewText(1, kColValue, u"5, 7 \u00BB 1, 2");
  EXPECT_EQ(f.doc.At(1), *TreeFixture::Action(static_cast<TActionType>(11), 7, 8, 9, 10));
  EXPECT_TRUE(f.tree.CheckRowMarks());
}

TEST(MacroTreeEditing, ValueTextsFollowTheParsingRules) {
  struct Case {
    TActionType kind;
    const char16_t* text;
    int32_t p1, p2, p3, p4, delay;
  };
  // Start values: params 11, 12, 13, 14, delay 50.
  const Case cases[] = {
      {atClick, u"5, 7", 11, 12, 5, 7, 50},
      {atClick, u"5 7", 11, 12, 13, 14, 50},
      {atClick, u"abc, 7", 11, 12, 0, 7, 50},
      {atClick, u",5", 11, 12, 13, 14, 50},
      {atMouseButton, u" -3 ,\t8 ", 11, 12, -3, 8, 50},
      {atMouseMove, u"5, 7", 5, 7, 13, 14, 50},
      {atMouseMove, u"1, 2 \u00BB 3, 4", 1, 2, 3, 4, 50},
      {atMouseMove, u"1, 2 \u00BB", 1, 2, 13, 14, 50},
      {atMouseMove, u"1 2 \u00BB 3, 4", 11, 12, 13, 14, 50},
      {atMouseMove, u"1,2\u00BB3,4", 1, 2, 13, 14, 50},  // the character after » is skipped
      {atClick, u"1, 2 \u00BB 3, 4", 1, 2, 3, 4, 50},
      {atMouseMove, u"\u00BB 5, 6", 0, 6, 13, 14, 50},  // » first: read as a plain point
      {atWheel, u"-240", 11, -240, 13, 14, 50},
      {atWheel, u"abc", 11, 120, 13, 14, 50},
      {atSleep, u"250 MS", 250, 12, 13, 14, 250},
      {atSleep, u"15mS", 15, 12, 13, 14, 15},
      {atSleep, u"1 ms 5", 500, 12, 13, 14, 500},
      {atSleep, u"x", 500, 12, 13, 14, 500},
      {atNone, u"5, 7", 11, 12, 13, 14, 50},
  };
  for (const auto& c : cases) {
    TMacroAction a(c.kind);
    a.fParam1 = 11, a.fParam2 = 12, a.fParam3 = 13, a.fParam4 = 14, a.fDelay = 50;
    // 500 is the fallback a sleep takes when its text does not parse, including when text follows
    // the unit, as in "1 ms 5".
    ApplyValueText(a, c.text, 500);
    EXPECT_EQ((std::vector<int32_t>{a.fParam1, a.fParam2, a.fParam3, a.fParam4, a.fDelay}),
              (std::vector<int32_t>{c.p1, c.p2, c.p3, c.p4, c.delay}))
        << int(c.kind) << " " << Utf16ToUtf8(c.text);
  }
}

TEST(MacroTreeEditing, EnterOpensTheFocusedCellAndAnEditMarksModified) {
  TreeFixture f;
  f.tree.AppendAction(TreeFixture::Click(1, 1));
  f.tree.AppendAction(TreeFixture::Focus(0));
  f.doc.SetModified(false);
  f.app.Refresh();
  // EditAct stays disabled until a row is focused.
  EXPECT_FALSE(f.app.Commands[CmdId::EditAct].enabled);  // nothing focused
  f.tree.ClickRow(0, kColValue, false, false);
  EXPECT_TRUE(f.app.Commands[CmdId::EditAct].enabled);
  // Return opens an editor on the focused row at the focused column, the value column set by the
  // click.
  EXPECT_TRUE(f.tree.KeyDown(treekey::kReturn, false, false, false));
  ASSERT_EQ(f.view.editorsOpened.size(), 1u);
  EXPECT_EQ(f.view.editorsOpened[0], (std::pair<size_t, int>(0, kColValue)));
  // While an editor is open, EditAct is disabled and Return is not handled.
  f.tree.SetEditing(true);
  EXPECT_FALSE(f.app.Commands[CmdId::EditAct].enabled);
  EXPECT_FALSE(f.tree.KeyDown(treekey::kReturn, false, false, false));
  // The click's point goes into params 3 and 4, and the document is modified once the edit
  // finishes.
  f.tree.NewText(0, kColValue, u"5, 7");
  f.tree.SetEditing(false);
  f.tree.Edited();
  EXPECT_EQ(f.doc.At(0).fParam3, 5);
  EXPECT_EQ(f.doc.At(0).fParam4, 7);
  EXPECT_TRUE(f.doc.Modified());
  // The focus-window row's value cell does not open.
  f.tree.ClickRow(1, kColValue, false, false);
  f.tree.EditFocusedCell();
  // No second editor opens for the focus-window value cell, but its comment can still be set.
  EXPECT_EQ(f.view.editorsOpened.size(), 1u);
  f.tree.NewText(1, kColComment, u"note");
  EXPECT_EQ(f.doc.At(1).fComment, u"note");
}

TEST(MacroTreeKeys, LettersRunTheirCommandsOnlyWithoutModifiers) {
  TreeFixture f;
  int clicks = 0, sleeps = 0;
  ClickPreset preset;
  // The hook records each click preset that the letters request.
  f.tree.hooks.insertClick = [&](const ClickPreset& p) {
    ++clicks;
    preset = p;
  };
  Subscriptions bound;
  bound += f.app.Commands[CmdId::InsertClickAct].onExecute.Bind([] {});
  bound += f.app.Commands[CmdId::InsertSleepAct].onExecute.Bind([&] { ++sleeps; });
  f.app.Refresh();
  // The letters act only without modifiers, so neither of these calls inserts a click.
  EXPECT_FALSE(f.tree.KeyDown('C', false, true, false));  // Shift+C inserts nothing
  EXPECT_FALSE(f.tree.KeyDown('C', true, false, false));
  EXPECT_EQ(clicks, 0);
  // D asks for a left double click (count 2), and R asks for a right single click.
  EXPECT_TRUE(f.tree.KeyDown('D', false, false, false));
  EXPECT_EQ(preset.button, kButtonLeft);
  EXPECT_EQ(preset.count, 2);
  EXPECT_TRUE(f.tree.KeyDown('R', false, false, false));
  EXPECT_EQ(preset.button, kButtonRight);
  EXPECT_EQ(preset.count, 1);
  // W runs the sleep command's handler.
  EXPECT_TRUE(f.tree.KeyDown('W', false, false, false));
  EXPECT_EQ(sleeps, 1);
  // A command that does not exist yet (Optimize) does nothing.
  EXPECT_FALSE(f.tree.KeyDown('O', false, false, false));
  // With InsertClickAct disabled, C does nothing, leaving only the two clicks from D and R.
  f.app.Commands[CmdId::InsertClickAct].enabled = false;
  EXPECT_FALSE(f.tree.KeyDown('C', false, false, false));
  EXPECT_EQ(clicks, 2);
}

TEST(MacroTreeSelection, GesturesCountsAndTheStatusText) {
  TreeFixture f;
  for (int i = 0; i < 10; ++i) f.tree.AppendAction(TreeFixture::Click(i, i));
  f.app.Refresh();
  EXPECT_EQ(f.tree.RowCountText(), u"10 actions");
  // Clicking row 2 and then row 5 with the last flag set selects rows 2 to 5 and focuses row 5 in
  // the value column.
  f.tree.ClickRow(2, kColAction, false, false);
  f.tree.ClickRow(5, kColValue, false, true);
  EXPECT_EQ(f.tree.SelectedCount(), 4u);
  EXPECT_EQ(f.tree.FocusedRow(), 5u);
  EXPECT_EQ(f.tree.FocusedColumn(), kColValue);
  // Clicking row 3 with the third flag set deselects it, leaving rows 2, 4 and 5.
  f.tree.ClickRow(3, kColValue, true, false);
  EXPECT_EQ(f.tree.SelectedCount(), 3u);
  EXPECT_EQ(f.tree.RowCountText(), u"10 actions, 3 selected");
  std::vector<TMacroAction*> expected{&f.doc.At(2), &f.doc.At(4), &f.doc.At(5)};
  EXPECT_EQ(f.tree.SelectedActions(), expected);
  f.tree.RightClickRow(4, kColAction);  // already selected: the selection stays
  EXPECT_EQ(f.tree.SelectedCount(), 3u);
  // Right-clicking an unselected row selects only that row.
  f.tree.RightClickRow(9, kColAction);
  EXPECT_EQ(f.tree.SelectedCount(), 1u);
  // Moving the focus to row 7 with the last flag set extends the selection from row 9, selecting
  // rows 7 to 9.
  f.tree.MoveFocusTo(7, false, true);
  EXPECT_EQ(f.tree.SelectedCount(), 3u);
  f.tree.MoveFocusTo(0, true, false);  // Ctrl moves the focus only
  EXPECT_EQ(f.tree.SelectedCount(), 3u);
  EXPECT_EQ(f.tree.FocusedRow(), 0u);
  f.app.Commands.Execute(CmdId::EditSelectAllAct);
  EXPECT_EQ(f.tree.SelectedCount(), 10u);
  // SelectRow replaces the selection and asks the view to scroll to the row.
  f.tree.SelectRow(6);
  EXPECT_EQ(f.tree.SelectedCount(), 1u);
  ASSERT_FALSE(f.view.scrolls.empty());
  EXPECT_EQ(f.view.scrolls.back(), (std::pair<size_t, bool>(6, true)));
}

// While recording, a new recording makes each appended row the only selected one; after that,
// appended rows are added to the selection.
TEST(MacroTreeSelection, RecordedRowsAreSelected) {
  TreeFixture f;
  bool recording = true;
  Subscriptions bound;
  bound += f.app.ops.isRecording.Bind([&] { return recording; });
  f.tree.NewRecording = true;
  f.tree.AppendAction(TreeFixture::Click(1, 1));
  f.tree.AppendAction(TreeFixture::Click(2, 2));
  EXPECT_EQ(f.tree.SelectedCount(), 1u);
  EXPECT_EQ(f.tree.FocusedRow(), 1u);
  f.tree.NewRecording = false;
  f.tree.AppendAction(TreeFixture::Click(3, 3));
  f.tree.AppendAction(TreeFixture::Sleep(3));
  // The three selected rows are 1 to 3, with the focus on the last one appended.
  EXPECT_EQ(f.tree.SelectedCount(), 3u);
  EXPECT_EQ(f.tree.FocusedRow(), 3u);
  // A click in the tree stops the recording.
  bool stopped = false;
  bound += f.app.ops.stopRecording.Bind([&] {
    stopped = true;
    recording = false;
  });
  // Clicking the tree while recording calls stopRecording.
  f.tree.Click();
  EXPECT_TRUE(stopped);
}

TEST(MacroTreeFeedback, FocusChangesShowThePreviewUnlessBusyOrSuppressed) {
  TreeFixture f;
  std::vector<TMacroAction*> shown;
  f.tree.hooks.showPreview = [&](TMacroAction& a) { shown.push_back(&a); };
  f.tree.AppendAction(TreeFixture::Click(1, 1));
  f.tree.AppendAction(TreeFixture::Click(2, 2));
  // Focusing row 0 shows its preview, while the focus move to row 1 under SkipNodeVis shows
  // nothing.
  f.tree.ClickRow(0, kColAction, false, false);
  f.tree.SkipNodeVis = true;
  f.tree.ClickRow(1, kColAction, false, false);
  f.tree.SkipNodeVis = false;
  EXPECT_EQ(shown, (std::vector<TMacroAction*>{&f.doc.At(0)}));
  f.tree.FeedbackHidden = true;
  // After FeedbackHidden is set, Click shows the preview of the focused row 1.
  f.tree.Click();
  EXPECT_EQ(shown.back(), &f.doc.At(1));
  f.view.pointerRow = 1;
  // Only the row under the pointer counts; a row past the end does not.
  EXPECT_TRUE(f.tree.IsPointerOnActionRow(1));
  EXPECT_FALSE(f.tree.IsPointerOnActionRow(0));
  EXPECT_FALSE(f.tree.IsPointerOnActionRow(5));
}

TEST(MacroTreeStatus, RefreshWritesTheRowCountsIntoPanelZero) {
  TreeFixture f;
  f.tree.AppendAction(TreeFixture::Click(1, 1));
  f.tree.AppendAction(TreeFixture::Click(1, 1));
  // Appending updates panel 0 at once, and a selection adds the selected count to it.
  EXPECT_EQ(f.window.statusTexts[0], u"2 actions");
  f.tree.SelectAll();
  EXPECT_EQ(f.window.statusTexts[0], u"2 actions, 2 selected");
}

}  // namespace
}  // namespace tv
