/*
 * Tests ActionDialogs, the launcher that picks the dialog for an action kind, gives the runner a
 * working copy of the action and writes it back only when the runner returns true. ScriptedRunner
 * replaces the real dialogs. It records each call's dialog kind, the action as received and the
 * caption, then answers through a replaceable function that may edit the copy and the shared
 * DialogMemory. The tests cover presets for new actions, cancel, OK keeping the fields the dialog
 * does not touch, kinds without a dialog, and refusal of a nested launch while a dialog is open.
 */
#include "dialogs/action_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tv {
namespace {

// Stands in for the dialogs: records what it was shown and answers as the script says.
class ScriptedRunner final : public ActionDialogRunner {
 public:
  struct Shown {
    ActionDialogKind dialog;
    TMacroAction action;
    std::optional<std::u16string> caption;
  };
  // By default every dialog is confirmed without changing anything.
  std::function<bool(TMacroAction&, DialogMemory&)> answer = [](TMacroAction&, DialogMemory&) {
    return true;
  };
  std::vector<Shown> shown;
  // The call is recorded before answering, so shown[i].action holds the action as the dialog
  // received it, not as the answer left it; a null caption is recorded as nullopt.
  bool RunActionDialog(ActionDialogKind dialog, TMacroAction& action, const std::u16string* caption,
                       DialogMemory& memory) override {
    shown.push_back({dialog, action, caption ? std::optional(*caption) : std::nullopt});
    return answer(action, memory);
  }
};

TEST(ActionDialogLauncher, NewActionGetsItsKindsPresetsAndThePrefillRecord) {
  ScriptedRunner runner;
  ActionDialogs dialogs(runner);
  auto pixel = dialogs.ShowNewActionDlg(atWaitPixel, nullptr);
  ASSERT_TRUE(pixel);
  ASSERT_EQ(runner.shown.size(), 1u);
  EXPECT_EQ(runner.shown[0].dialog, ActionDialogKind::Pixel);
  // A new pixel wait starts with the default timeout word in fDelay, and a new action is shown
  // with no caption of its own.
  EXPECT_EQ(runner.shown[0].action.fDelay, kDefaultTimeoutWord);
  EXPECT_FALSE(runner.shown[0].caption);

  // The preset fills fParam1 with the button and its last field with fCount; a count of 2 loads as
  // the double-click entry, and button index 1 is the right button.
  const ActionPreset preset{kButtonRight, 0, 0, 0, 2};
  auto click = dialogs.ShowNewActionDlg(atClick, &preset);
  ASSERT_TRUE(click);
  EXPECT_EQ(runner.shown[1].dialog, ActionDialogKind::MouseBtn);
  EXPECT_EQ(LoadMouseBtn(runner.shown[1].action), (MouseBtnFields{1, mbaDoubleClick, 0, 0}));
}

TEST(ActionDialogLauncher, CancelGivesNothingAndLeavesTheEditedActionAlone) {
  ScriptedRunner runner;
  runner.answer = [](TMacroAction& a, DialogMemory&) {
    a.fParam1 = 999;  // the dialog changed its copy, then the user cancelled
    return false;
  };
  ActionDialogs dialogs(runner);
  // Cancelling a new action yields no action at all.
  EXPECT_FALSE(dialogs.ShowNewActionDlg(atSleep, nullptr));
  TMacroAction original(atSleep);
  original.fParam1 = 300;
  original.fComment = u"keep";
  const TMacroAction before = original;
  EXPECT_FALSE(dialogs.ShowEditActionDlg(original, u"Edit action"));
  // The runner set fParam1 to 999 on its copy, yet the cancelled edit leaves the caller's action
  // equal to its earlier value.
  EXPECT_EQ(original, before);
  // The open flag is cleared once the runner returns, so a later launch is not refused.
  EXPECT_FALSE(dialogs.DialogOpen());
}

TEST(ActionDialogLauncher, OkCopiesTheEditBackUnderTheGivenCaption) {
  ScriptedRunner runner;
  runner.answer = [](TMacroAction& a, DialogMemory& memory) {
    // SaveSleep writes both the action and the shared memory, which is checked after the dialog
    // closes.
    SaveSleep(800, a, memory);
    return true;
  };
  ActionDialogs dialogs(runner);
  TMacroAction action(atSleep);
  action.fComment = u"note";
  action.SetNode(5);
  ASSERT_TRUE(dialogs.ShowEditActionDlg(action, u"Edit all selected actions"));
  EXPECT_EQ(runner.shown[0].caption, u"Edit all selected actions");
  EXPECT_EQ(runner.shown[0].action.fComment, u"note");
  EXPECT_EQ(action.fDelay, 800);
  EXPECT_EQ(action.fComment, u"note");
  // Comment and node survive the write-back even though the dialog only changed the sleep value.
  EXPECT_EQ(action.Node(), 5u);
  // The memory lasts across dialogs.
  EXPECT_EQ(dialogs.Memory().lastSleep, 800);
}

TEST(ActionDialogLauncher, KindsWithoutADialogAndASecondDialogOpenNothing) {
  ScriptedRunner runner;
  ActionDialogs dialogs(runner);
  TMacroAction none;
  // A default-constructed action has no kind, and kinds 11 and 12 have no dialog, so none of these
  // calls reaches the runner.
  EXPECT_FALSE(dialogs.ShowEditActionDlg(none, u""));
  TMacroAction unknown(static_cast<TActionType>(11));
  EXPECT_FALSE(dialogs.ShowEditActionDlg(unknown, u""));
  EXPECT_FALSE(dialogs.ShowNewActionDlg(static_cast<TActionType>(12), nullptr));
  EXPECT_TRUE(runner.shown.empty());

  // While one dialog runs, a second launcher call opens nothing.
  bool nestedNew = true, nestedEdit = true;
  // The nested calls run inside the outer dialog; both are refused, while the outer call still
  // succeeds and only one dialog is recorded.
  runner.answer = [&](TMacroAction&, DialogMemory&) {
    nestedNew = dialogs.ShowNewActionDlg(atSleep, nullptr) != nullptr;
    TMacroAction other(atSleep);
    nestedEdit = dialogs.ShowEditActionDlg(other, u"");
    return true;
  };
  EXPECT_TRUE(dialogs.ShowNewActionDlg(atWheel, nullptr));
  EXPECT_FALSE(nestedNew);
  EXPECT_FALSE(nestedEdit);
  EXPECT_EQ(runner.shown.size(), 1u);
  EXPECT_FALSE(dialogs.DialogOpen());
}

}  // namespace
}  // namespace tv
