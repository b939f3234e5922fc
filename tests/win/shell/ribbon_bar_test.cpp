// The main window's command bar in process: buttons run their commands and show their states,
// the spinners and the mouse-path list change the document, the modes choose what is shown,
// and the application menu opens recent files.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../test_window.h"
#include "app/command_line.h"
#include "app/document_commands.h"
#include "e2e_support.h"
#include "editor/editing_commands.h"
#include "editor/macro_tree_model.h"
#include "macro/macro_file.h"
#include "platform/file_system.h"
#include "playback/player.h"
#include "shell/ribbon_commands.h"
#include "win/app/file_version.h"
#include "win/app/hook_library.h"
#include "win/common/wstr.h"
#include "win/editor/macro_tree.h"
#include "win/shell/main_window.h"
#include "win/shell/ribbon_bar.h"
#include "win/controls/spin_edit.h"
#include "win_test_support.h"

namespace tv {
namespace {

using testing::DrainQuitMessage;

class RibbonBarTest : public ::testing::Test {
 protected:
  void Start(CommandLine commandLine = {}) {
    window = std::make_unique<TtvMain>();
    window->UseSettingsFile(U(settings.File(L"config.xml")));
    ASSERT_TRUE(window->Create(commandLine));
    window->ShowAtStart();
    ASSERT_NE(window->Ribbon(), nullptr);
    // Wide enough for every group of every tab.
    SetWindowPos(window->hwnd(), nullptr, 0, 0, 1900, 700, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void TearDown() override {
    if (window && window->hwnd()) DestroyWindow(window->hwnd());
    window.reset();
    DrainQuitMessage();
  }
  RibbonBar& Bar() { return *window->Ribbon(); }
  App& app() { return window->app(); }

  void AddActions(TActionType kind, int count) {
    for (int i = 0; i < count; ++i)
      window->TreeModel().AppendAction(std::make_unique<TMacroAction>(kind));
    app().Refresh();
  }

  // Clicks the bar's button for a command the way the user does: onto its tab, then a press
  // and a release over it.
  void Click(CmdId id) {
    auto item = Bar().ItemOf(id);
    ASSERT_TRUE(item.has_value());
    Bar().SelectTab(item->tab);
    item = Bar().ItemOf(id);
    ASSERT_TRUE(item->shown);
    const LPARAM at = MAKELPARAM((item->rect.left + item->rect.right) / 2,
                                 (item->rect.top + item->rect.bottom) / 2);
    SendMessageW(Bar().hwnd(), WM_MOUSEMOVE, 0, at);
    SendMessageW(Bar().hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(Bar().hwnd(), WM_LBUTTONUP, 0, at);
  }
  // Where every command of the active tab is shown, and the folded groups' buttons.
  std::string Arrangement() {
    std::string out;
    for (int id = 0; id < static_cast<int>(CmdId::Count); ++id) {
      auto item = Bar().ItemOf(static_cast<CmdId>(id));
      if (!item || item->tab != Bar().ActiveTab()) continue;
      const RECT& r = item->rect;
      out += std::to_string(id) + (item->shown ? "" : " hidden") + " " + std::to_string(r.left) +
             "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + "\n";
    }
    for (int group : Bar().FoldedGroups()) {
      const RECT r = *Bar().FoldedGroupButton(group);
      out += "folded " + std::to_string(group) + " " + std::to_string(r.left) + "," +
             std::to_string(r.top) + "-" + std::to_string(r.right) + "\n";
    }
    return out;
  }
  // Types a number into a spinner's box.
  void Type(HWND spinner, const wchar_t* text) {
    TStdSpinEdit* spin = TStdSpinEdit::From(spinner);
    ASSERT_NE(spin, nullptr);
    SetWindowTextW(spin->Edit(), text);
  }

  tve2e::TempFolder settings;
  std::unique_ptr<TtvMain> window;
};

TEST_F(RibbonBarTest, ButtonsRunTheirCommandsAndShowTheirStates) {
  Start();
  AddActions(atSleep, 2);
  AddActions(atClick, 1);
  const size_t rows = window->TreeModel().RowCount();

  // The filter check box hides the sleeps' rows and shows its check mark.
  auto sleeps = Bar().ItemOf(CmdId::ShowSleepsAct);
  ASSERT_TRUE(sleeps);
  EXPECT_TRUE(sleeps->checked);
  EXPECT_EQ(sleeps->caption, u"Sleeps");
  Click(CmdId::ShowSleepsAct);
  ASSERT_TRUE(testing::PumpUntil([&] { return !app().Document.ShowSleeps(); }));
  EXPECT_EQ(window->TreeModel().RowCount(), rows - 2);
  EXPECT_FALSE(Bar().ItemOf(CmdId::ShowSleepsAct)->checked);
  Click(CmdId::ShowSleepsAct);
  ASSERT_TRUE(testing::PumpUntil([&] { return app().Document.ShowSleeps(); }));
  EXPECT_TRUE(Bar().ItemOf(CmdId::ShowSleepsAct)->checked);
  EXPECT_EQ(window->TreeModel().RowCount(), rows);

  // Delete needs a selection; a disabled button does nothing when clicked.
  window->TreeModel().ClearSelection();
  app().Refresh();
  EXPECT_FALSE(Bar().ItemOf(CmdId::DelAct)->enabled);
  Click(CmdId::DelAct);
  testing::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(app().Document.Count(), 3u);
  window->TreeModel().ClickRow(0, 0, false, false);
  app().Refresh();
  EXPECT_TRUE(Bar().ItemOf(CmdId::DelAct)->enabled);

  // The edit button stands for "edit all selected" while two rows of one kind are selected,
  // with that command's caption.
  auto edit = Bar().ItemOf(CmdId::EditDlgAct);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->caption, u"Edit");
  EXPECT_FALSE(Bar().ItemOf(CmdId::EditSelDlgAct).has_value());
  window->TreeModel().ClickRow(1, 0, true, false);
  app().Refresh();
  auto editAll = Bar().ItemOf(CmdId::EditSelDlgAct);
  ASSERT_TRUE(editAll) << "bound to the command that edits all selected";
  EXPECT_EQ(editAll->caption, u"Edit all selected");
  EXPECT_TRUE(editAll->enabled);

  // Captions and tooltips come from the commands; hidden commands leave the bar.
  EXPECT_EQ(Bar().ItemOf(CmdId::NewAct)->tooltip, u"New (Ctrl+N)");
  EXPECT_EQ(Bar().ItemOf(CmdId::SaveAsAct)->caption, u"Save As...");
  EXPECT_FALSE(Bar().ItemOf(CmdId::CombineClickAct)->shown);
  EXPECT_FALSE(Bar().ItemOf(CmdId::StopAct)->enabled);

  // Deleting through the button removes the selected rows (without the question).
  window->Editor().fShowDelDlg = false;
  Click(CmdId::DelAct);
  ASSERT_TRUE(testing::PumpUntil([&] { return app().Document.Count() == 1u; }));
}

TEST_F(RibbonBarTest, SpinnersAndThePathListChangeTheDocument) {
  Start();
  AddActions(atSleep, 1);
  app().Document.SetModified(false);
  app().Refresh();
  MacroDocument& doc = app().Document;

  Type(Bar().SpeedSpinner(), L"250");
  EXPECT_EQ(doc.Speed(), 250);
  EXPECT_TRUE(doc.Modified());
  EXPECT_NE(window->app().Caption().find(u'*'), std::u16string::npos);
  Type(Bar().SpeedSpinner(), L"5000");
  EXPECT_EQ(doc.Speed(), 1000) << "the spinner's range ends at 1000";

  Type(Bar().RepeatSpinner(), L"7");
  EXPECT_EQ(doc.DocRepeatCount(), 7);
  Type(Bar().RepeatSpinner(), L"2000");
  EXPECT_EQ(doc.DocRepeatCount(), 1024);
  Type(Bar().RepeatSpinner(), L"12");

  // The list as the user picks from it, and with nothing picked.
  HWND paths = Bar().PathList();
  doc.SetModified(false);
  SendMessageW(paths, CB_SETCURSEL, 2, 0);
  SendMessageW(Bar().hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(paths), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(paths));
  EXPECT_EQ(doc.PathMode(), pmCurve);
  EXPECT_TRUE(doc.Modified());
  doc.SetModified(false);
  SendMessageW(paths, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(Bar().hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(paths), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(paths));
  EXPECT_EQ(doc.PathMode(), pmDirect);
  EXPECT_TRUE(doc.Modified()) << "choosing marks the document even when the mode stays";
  EXPECT_EQ(SendMessageW(paths, CB_GETCURSEL, 0, 0), 0) << "the refresh shows the mode";

  // The saved file carries what the controls set.
  const std::u16string file = U(settings.File(L"spun.tvx"));
  ASSERT_TRUE(window->Documents().WriteDocument(file, false));
  auto fs = MakePlatformFileSystem();
  auto in = fs->OpenRead(file);
  MacroFileContents contents = ReadMacroFile(*in, 1000055);
  ASSERT_EQ(contents.status, MacroFileContents::Status::Ok);
  EXPECT_EQ(contents.header.speed, 1000);
  EXPECT_EQ(contents.header.docRepeatCount, 12);

  // A document opened later shows its own values in the controls.
  window->Documents().NewActExecute();
  app().Refresh();
  EXPECT_EQ(TStdSpinEdit::From(Bar().SpeedSpinner())->Position(), 100);
}

TEST_F(RibbonBarTest, ModesFollowTheHiddenSwitchAndTheTreeFocus) {
  Start();
  // Help tab: the promotional groups of a normal start.
  std::vector<int> help = Bar().ShownGroups(2);
  EXPECT_NE(std::find(help.begin(), help.end(), kGroupSocial), help.end());
  EXPECT_NE(std::find(help.begin(), help.end(), kGroupWantMore), help.end());
  // Edit tab: the clipboard group only while the tree has the keyboard focus.
  SetFocus(window->Tree().List());
  ASSERT_TRUE(testing::PumpUntil([&] {
    auto g = Bar().ShownGroups(1);
    return std::find(g.begin(), g.end(), kGroupClipboard) != g.end();
  }));
  EXPECT_TRUE(Bar().Modes() & RibbonMode(5));
  SetFocus(Bar().SpeedSpinner());
  ASSERT_TRUE(testing::PumpUntil([&] {
    auto g = Bar().ShownGroups(1);
    return std::find(g.begin(), g.end(), kGroupClipboard) == g.end();
  }));
  DestroyWindow(window->hwnd());
  window.reset();
  DrainQuitMessage();

  CommandLine hidden;
  hidden.hidden = true;
  Start(hidden);
  EXPECT_TRUE(Bar().Modes() & RibbonMode(3));
  EXPECT_FALSE(Bar().Modes() & RibbonMode(7));
  help = Bar().ShownGroups(2);
  EXPECT_EQ(std::find(help.begin(), help.end(), kGroupSocial), help.end());
  EXPECT_EQ(std::find(help.begin(), help.end(), kGroupWantMore), help.end());
  EXPECT_NE(std::find(help.begin(), help.end(), kGroupHelp), help.end());
}

TEST_F(RibbonBarTest, F10LeadsTheKeyboardThroughTheBar) {
  Start();
  std::vector<std::u16string> urls;
  window->onOpenUrl = [&](const std::u16string& url) { urls.push_back(url); };
  SetFocus(window->Tree().List());
  // F10 (and Alt alone) reach the window as the menu key without a letter.
  SendMessageW(window->hwnd(), WM_SYSCOMMAND, SC_KEYMENU, 0);
  ASSERT_EQ(GetFocus(), Bar().hwnd());
  auto key = [&](WPARAM vk) { SendMessageW(Bar().hwnd(), WM_KEYDOWN, vk, 0); };
  key(VK_RIGHT);
  key(VK_RIGHT);
  EXPECT_EQ(Bar().ActiveTab(), 2) << "walking over the tabs shows them";
  key(VK_RETURN);  // into the help tab: its first button
  key(VK_RETURN);  // runs it
  ASSERT_TRUE(testing::PumpUntil([&] { return !urls.empty(); }));
  EXPECT_NE(urls.front().find(u"manual.htm"), std::u16string::npos);
  key(VK_ESCAPE);
  EXPECT_EQ(GetFocus(), window->Tree().List()) << "Esc goes back to the macro";
}

// What the application menu showed, and the keys that were sent to it.
struct MenuDriver {
  std::vector<std::wstring> recentItems;
  std::vector<WPARAM> keys;
  bool seen = false;
};
MenuDriver* gDriver = nullptr;

void CALLBACK DriveMenu(HWND, UINT, UINT_PTR id, DWORD) {
  HWND menuWindow = FindWindowW(L"#32768", nullptr);
  if (!menuWindow || !IsWindowVisible(menuWindow) || !gDriver || gDriver->seen) return;
  KillTimer(nullptr, id);
  gDriver->seen = true;
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  const int count = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      for (int j = 0; j < GetMenuItemCount(sub); ++j) {
        wchar_t text[300] = {};
        GetMenuStringW(sub, static_cast<UINT>(j), text, 300, MF_BYPOSITION);
        gDriver->recentItems.push_back(text);
      }
    }
  }
  for (WPARAM key : gDriver->keys) PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
}

TEST_F(RibbonBarTest, GroupsFoldIntoMenusWhenTheWindowIsNarrow) {
  Start();
  EXPECT_TRUE(Bar().FoldedGroups().empty());
  SetWindowPos(window->hwnd(), nullptr, 0, 0, 560, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  const std::vector<int> folded = Bar().FoldedGroups();
  ASSERT_FALSE(folded.empty());
  EXPECT_EQ(folded.front(), kGroupFile) << "the File group first: the application menu has it too";
  if (std::find(folded.begin(), folded.end(), kGroupPlaybackProperties) != folded.end()) {
    EXPECT_EQ(folded.size(), 6u) << "the spinners fold last";
  }
  // A folded group's button opens its commands as a menu: the filter's first entry runs.
  ASSERT_NE(std::find(folded.begin(), folded.end(), kGroupFilter), folded.end());
  const bool before = app().Document.ShowMouseMoves();
  auto button = Bar().FoldedGroupButton(kGroupFilter);
  ASSERT_TRUE(button);
  MenuDriver driver;
  driver.keys = {VK_DOWN, VK_RETURN};
  gDriver = &driver;
  SetTimer(nullptr, 0, 100, &DriveMenu);
  const LPARAM at =
      MAKELPARAM((button->left + button->right) / 2, (button->top + button->bottom) / 2);
  SendMessageW(Bar().hwnd(), WM_MOUSEMOVE, 0, at);
  SendMessageW(Bar().hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  gDriver = nullptr;
  EXPECT_TRUE(driver.seen);
  ASSERT_TRUE(testing::PumpUntil([&] { return app().Document.ShowMouseMoves() != before; }));
  EXPECT_EQ(Bar().ItemOf(CmdId::ShowMouseMovesAct)->checked, !before);
}

TEST_F(RibbonBarTest, TheApplicationMenuOpensRecentFilesThatStillExist) {
  Start();
  // Two macro files, the second one then deleted.
  AddActions(atSleep, 1);
  const std::u16string first = U(settings.File(L"first.tvx"));
  const std::u16string gone = U(settings.File(L"gone.tvx"));
  ASSERT_TRUE(window->Documents().WriteDocument(first, false));
  ASSERT_TRUE(window->Documents().WriteDocument(gone, false));
  window->Documents().RecentFiles = {gone, first};
  DeleteFileW(W(gone).c_str());
  window->Documents().NewActExecute();
  app().Document.SetModified(false);
  app().Refresh();

  auto choose = [&](int recentIndex) {
    MenuDriver driver;
    // Down to "Recent" (the seventh entry), into it, down to the file, Enter.
    for (int i = 0; i < 7; ++i) driver.keys.push_back(VK_DOWN);
    driver.keys.push_back(VK_RIGHT);
    for (int i = 0; i < recentIndex; ++i) driver.keys.push_back(VK_DOWN);
    driver.keys.push_back(VK_RETURN);
    gDriver = &driver;
    SetTimer(nullptr, 0, 100, &DriveMenu);
    Bar().ShowApplicationMenu();
    gDriver = nullptr;
    testing::PumpUntil([] { return false; }, 300);
    return driver;
  };
  MenuDriver shown = choose(0);
  EXPECT_EQ(shown.recentItems, (std::vector<std::wstring>{W(gone), W(first)}));
  EXPECT_EQ(app().Document.Count(), 0u) << "a deleted file does nothing";
  EXPECT_TRUE(app().Document.CurrentFileName().empty());

  choose(1);
  ASSERT_TRUE(testing::PumpUntil([&] { return app().Document.CurrentFileName() == first; }));
  EXPECT_EQ(app().Document.Count(), 1u);
}

// Runs `step` from inside whatever message loop runs (the player's), every 50 ms until it
// returns true.
std::function<bool()>* gStep = nullptr;
void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD) {
  if (!gStep || (*gStep)()) {
    KillTimer(nullptr, id);
    gStep = nullptr;
  }
}

TEST_F(RibbonBarTest, ButtonsStayWhereTheyAreWhileRecordingPlayingAndPaused) {
  Start();
  HookLibrary library;
  ASSERT_TRUE(library.Load(ExecutableFolder()));
  window->UseHookLibrary(library);
  // A macro that plays long enough to be looked at: a minute of sleep.
  window->TreeModel().AppendAction(std::make_unique<TMacroAction>(atSleep));
  app().Document.At(0).fDelay = app().Document.At(0).fParam1 = 60000;
  AddActions(atClick, 2);
  window->TreeModel().ClickRow(1, 0, false, false);  // not the last row: Insert recording
  app().Refresh();
  for (UINT dpi : {96u, 144u}) {
    // The default width folds the play group at 96 dpi; wider, nothing folds.
    for (int width : {820, 1100, 1900}) {
      Bar().OnDpiChanged(dpi);
      SetWindowPos(window->hwnd(), nullptr, 0, 0, width, 700, SWP_NOZORDER | SWP_NOACTIVATE);
      Bar().SelectTab(0);
      const std::string idle = Arrangement();
      const std::string where = std::to_string(dpi) + " dpi, " + std::to_string(width) + " px";

      ASSERT_TRUE(app().Commands.Execute(CmdId::RecAppendAct));
      ASSERT_TRUE(app().IsRecording());
      EXPECT_EQ(Arrangement(), idle) << "recording, " << where;
      app().Stop();

      std::string playing, paused;
      std::function<bool()> step = [&] {
        Player& player = window->GetPlayer();
        if (!player.Playing()) return false;
        if (playing.empty()) {
          playing = Arrangement();
          app().Commands.Execute(CmdId::PauseAct);
          app().Refresh();
          return false;
        }
        paused = Arrangement();
        app().Stop();
        return true;
      };
      gStep = &step;
      SetTimer(nullptr, 0, 50, &RunStep);
      PostMessageW(window->hwnd(), WM_COMMAND, kCommandIdBase + static_cast<UINT>(CmdId::PlayAct),
                   0);
      ASSERT_TRUE(testing::PumpUntil([&] { return gStep == nullptr; }, 20000)) << where;
      EXPECT_EQ(Bar().ItemOf(CmdId::PlayPosAct)->caption, u"Play from selected");
      EXPECT_EQ(playing, idle) << "playing, " << where;
      EXPECT_EQ(paused, idle) << "paused, " << where;
    }
  }
}

TEST_F(RibbonBarTest, AButtonThatChangedUnderTheRestingPointerIsNotClicked) {
  Start();
  AddActions(atClick, 2);
  window->TreeModel().ClickRow(0, 0, false, false);
  // Long enough that a busy machine cannot let the change grow old between two messages.
  struct DoubleClickTime {
    UINT saved = GetDoubleClickTime();
    DoubleClickTime() { SetDoubleClickTime(20000); }
    ~DoubleClickTime() { SetDoubleClickTime(saved); }
  } doubleClickTime;
  std::vector<CmdId> ran;
  Subscriptions bound;
  for (Command& c : app().Commands.All())
    bound += c.onExecute.Bind([&ran, id = c.id] { ran.push_back(id); });
  app().Refresh();
  // The pointer rests on New; the keyboard turns to the Edit tab, whose first button lies
  // under the pointer now.
  const RECT newButton = Bar().ItemOf(CmdId::NewAct)->rect;
  const POINT p{newButton.left + 8, (newButton.top + newButton.bottom) / 2};
  const LPARAM at = MAKELPARAM(p.x, p.y);
  SendMessageW(Bar().hwnd(), WM_MOUSEMOVE, 0, at);
  Bar().SelectTab(1);
  auto del = Bar().ItemOf(CmdId::DelAct);
  ASSERT_TRUE(del && del->shown && del->enabled && PtInRect(&del->rect, p));
  SendMessageW(Bar().hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(Bar().hwnd(), WM_LBUTTONUP, 0, at);
  testing::PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ran.empty()) << "a click right after the change runs nothing";
  // Once the pointer has been seen on it, the button is what the user clicks.
  SendMessageW(Bar().hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x + 1, p.y));
  SendMessageW(Bar().hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(Bar().hwnd(), WM_LBUTTONUP, 0, at);
  ASSERT_TRUE(testing::PumpUntil([&] { return !ran.empty(); }));
  EXPECT_EQ(ran, std::vector<CmdId>{CmdId::DelAct});
}

TEST_F(RibbonBarTest, AFoldedGroupWithControlsDropsThemDownInAPanel) {
  Start();
  AddActions(atSleep, 1);
  // Narrow enough that every group of the first tab folds, some into the chevron.
  SetWindowPos(window->hwnd(), nullptr, 0, 0, 300, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  const std::vector<int> folded = Bar().FoldedGroups();
  ASSERT_NE(std::find(folded.begin(), folded.end(), kGroupPlaybackProperties), folded.end());
  ASSERT_TRUE(Bar().ChevronRect());
  EXPECT_FALSE(Bar().OverflowGroups().empty());
  EXPECT_FALSE(IsWindowVisible(Bar().SpeedSpinner()));
  // Through the bar's element for the folded group (what a screen reader invokes).
  std::optional<RibbonHit> group;
  for (const RibbonElement& e : Bar().Elements())
    if (e.kind == RibbonElementKind::FoldedGroup && e.text == u"Playback Properties") group = e.hit;
  ASSERT_TRUE(group);
  Bar().Invoke(*group);
  ASSERT_TRUE(testing::PumpUntil([&] { return Bar().DropPanel() != nullptr; }));
  HWND panel = Bar().DropPanel();
  EXPECT_EQ(GetParent(Bar().SpeedSpinner()), panel);
  EXPECT_TRUE(IsWindowVisible(Bar().SpeedSpinner()));
  EXPECT_TRUE(IsWindowVisible(Bar().PathList()));
  Type(Bar().SpeedSpinner(), L"300");
  EXPECT_EQ(app().Document.Speed(), 300) << "the spinner still speaks to the document";
  SendMessageW(Bar().PathList(), CB_SETCURSEL, 2, 0);
  SendMessageW(panel, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Bar().PathList()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Bar().PathList()));
  EXPECT_EQ(app().Document.PathMode(), pmCurve);
  // Esc in its box closes it; the controls go back to the bar, hidden while their group is
  // folded.
  SendMessageW(TStdSpinEdit::From(Bar().SpeedSpinner())->Edit(), WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(testing::PumpUntil([&] { return Bar().DropPanel() == nullptr; }));
  EXPECT_EQ(GetParent(Bar().SpeedSpinner()), Bar().hwnd());
  EXPECT_FALSE(IsWindowVisible(Bar().SpeedSpinner()));
  SetWindowPos(window->hwnd(), nullptr, 0, 0, 1900, 700, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(IsWindowVisible(Bar().SpeedSpinner()));
  EXPECT_FALSE(Bar().ChevronRect());
}

TEST_F(RibbonBarTest, TooltipsCarryTheCommandsDescriptions) {
  Start();
  auto newButton = Bar().ItemOf(CmdId::NewAct);
  ASSERT_TRUE(newButton);
  EXPECT_EQ(newButton->tooltip, u"New (Ctrl+N)");
  EXPECT_EQ(newButton->description, u"Create a new document.");
  EXPECT_TRUE(Bar().ItemOf(CmdId::RecordAct)->description.empty());
  // The described tooltip holds New as a tool where its button is; the other one does not.
  auto toolRect = [&](HWND tip, CmdId id) {
    for (int i = 0; i < static_cast<int>(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0)); ++i) {
      TTTOOLINFOW ti{};
      ti.cbSize = sizeof(ti);
      SendMessageW(tip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ti));
      RECT r = Bar().ItemOf(id)->rect;
      if (EqualRect(&ti.rect, &r)) return true;
    }
    return false;
  };
  EXPECT_TRUE(toolRect(Bar().DescribedTooltip(), CmdId::NewAct));
  EXPECT_FALSE(toolRect(Bar().TitleTooltip(), CmdId::NewAct));
  EXPECT_TRUE(toolRect(Bar().TitleTooltip(), CmdId::RecordAct));
}

}  // namespace
}  // namespace tv
