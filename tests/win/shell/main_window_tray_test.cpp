// The main window's tray icon in process: balloons reach the icon only with balloon hints on,
// and a click on a pause balloon leads to the settings at the matching check box; the shell is
// told a record size of this build's layout.
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "e2e_support.h"
#include "playback/player_ports.h"
#include "test_window.h"
#include "win/common/wstr.h"
#include "win/shell/main_window.h"
#include "win/app/file_version.h"
#include "win/shell/ribbon_bar.h"
#include "win/shell/tray_icon.h"
#include "win_test_support.h"

namespace tv {
namespace {

TEST(MainWindowTray, PauseBalloonsLeadToTheirCheckBoxAndNeedBalloonHints) {
  std::vector<int> opened;
  {
    tve2e::TempFolder settings;
    TtvMain window;
    window.UseSettingsFile(U(settings.File(L"config.xml")));
    window.openSettingsAtBalloon = [&](int balloon) { opened.push_back(balloon); };
    ASSERT_TRUE(window.Create(CommandLine{}));
    HWND tray = window.TrayWindow();
    ASSERT_TRUE(tray);
    auto clickBalloon = [&] { SendMessageW(tray, WM_USER + 1, 0, NIN_BALLOONUSERCLICK); };

    window.onBalloon(u"Paused: a key was pressed", btKeyPaused, 2000);
    clickBalloon();
    window.onBalloon(u"Paused: the mouse moved", btMousePaused, 2000);
    clickBalloon();
    window.onBalloon(u"Wait for the window", btNone, 2000);
    clickBalloon();
    // Without balloon hints no balloon shows, so nothing can be clicked.
    window.fdoBubbleHints = false;
    window.onBalloon(u"Paused: a key was pressed", btKeyPaused, 2000);
    clickBalloon();
    DestroyWindow(window.hwnd());
  }
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  EXPECT_EQ(opened, (std::vector<int>{0, 1}));
}

// Whether each command of the tray menu could be chosen, read while the menu is open.
std::map<UINT, bool>* gTrayMenuItems = nullptr;

void CALLBACK ReadTrayMenu(HWND, UINT, UINT_PTR id, DWORD) {
  HWND menuWindow = FindWindowW(L"#32768", nullptr);
  if (!menuWindow || !IsWindowVisible(menuWindow) || !gTrayMenuItems) return;
  KillTimer(nullptr, id);
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    (*gTrayMenuItems)[GetMenuItemID(menu, i)] = !(state & (MF_GRAYED | MF_DISABLED));
  }
  PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Runs once from inside a loop that handles messages (the player's).
std::function<void()>* gInsideLoop = nullptr;

void CALLBACK RunInsideLoop(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (gInsideLoop) (*gInsideLoop)();
}

// Settings changes what a recording or a playback runs with: the tray menu and the command bar
// offer it only in between.
TEST(MainWindowTray, SettingsCanBeChosenOnlyWhileNothingRecordsOrPlays) {
  HookLibrary library;
  ASSERT_TRUE(library.Load(ExecutableFolder()));
  tve2e::TempFolder folder;
  const std::wstring macro = testing::WriteSleepMacro(folder, 60000);
  {
    TtvMain window;
    window.UseSettingsFile(U(folder.File(L"config.xml")));
    window.UseHookLibrary(library);
    CommandLine cl;
    cl.file = U(macro);
    cl.switches = kSwLoad;
    ASSERT_TRUE(window.Create(cl));
    HWND tray = window.TrayWindow();
    ASSERT_TRUE(tray);
    const UINT settingsItem = kCommandIdBase + static_cast<UINT>(CmdId::SettingsAct);
    auto offered = [&] {
      std::map<UINT, bool> items;
      gTrayMenuItems = &items;
      SetTimer(nullptr, 0, 50, &ReadTrayMenu);
      SendMessageW(tray, WM_USER + 1, 0, WM_RBUTTONUP);
      gTrayMenuItems = nullptr;
      EXPECT_EQ(items.count(settingsItem), 1u) << "no menu, or no Settings in it";
      auto bar = window.Ribbon() ? window.Ribbon()->ItemOf(CmdId::SettingsAct) : std::nullopt;
      EXPECT_EQ(bar && bar->enabled, items[settingsItem]) << "the command bar says otherwise";
      return items[settingsItem];
    };
    EXPECT_TRUE(offered()) << "idle";
    ASSERT_TRUE(window.app().Commands.Execute(CmdId::RecAppendAct));
    ASSERT_TRUE(window.app().IsRecording());
    EXPECT_FALSE(offered()) << "recording";
    window.app().Commands.Execute(CmdId::StopAct);
    ASSERT_FALSE(window.app().IsRecording());
    // Playback runs in a loop of its own until it is stopped: looked at from inside it.
    std::optional<bool> whilePlaying;
    std::function<void()> look = [&] {
      if (window.app().IsPlaying()) whilePlaying = offered();
      window.app().Commands.Execute(CmdId::StopAct);
    };
    gInsideLoop = &look;
    SetTimer(nullptr, 0, 300, &RunInsideLoop);
    EXPECT_TRUE(window.app().Commands.Execute(CmdId::PlayAct));
    gInsideLoop = nullptr;
    EXPECT_EQ(whilePlaying, std::optional<bool>(false)) << "playing";
    EXPECT_FALSE(window.app().IsPlaying());
    EXPECT_TRUE(offered()) << "idle again";
    DestroyWindow(window.hwnd());
  }
  testing::DrainQuitMessage();
}

TEST(MainWindowTray, MinimizingHidesTheWindowAndOpenMainWndActBringsItBack) {
  {
    tve2e::TempFolder settings;
    TtvMain window;
    window.UseSettingsFile(U(settings.File(L"config.xml")));
    ASSERT_TRUE(window.Create(CommandLine{}));
    window.ShowAtStart();
    ASSERT_TRUE(IsWindowVisible(window.hwnd()));
    window.MinimizeApplication();
    EXPECT_FALSE(IsWindowVisible(window.hwnd())) << "no taskbar button while in the tray";
    EXPECT_TRUE(window.IsMainWindowMinimized());
    EXPECT_TRUE(window.app().Commands.Execute(CmdId::OpenMainWndAct));
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));
    EXPECT_FALSE(IsIconic(window.hwnd()));
    EXPECT_FALSE(window.IsMainWindowMinimized());
    DestroyWindow(window.hwnd());
  }
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

TEST(TrayIconRecord, TheShellIsToldASizeOfThisBuildsRecordLayout) {
  // A size of the 32-bit layout in a 64-bit build cuts a field in two; the shell then reads the
  // first version's fields only (no balloons).
  const struct {
    uint32_t major, minor, size;
  } cases[] = {
      {10, 0, sizeof(NOTIFYICONDATAW)},
      {6, 1, sizeof(NOTIFYICONDATAW)},
      {5, 1, NOTIFYICONDATAW_V2_SIZE},
      {4, 0, NOTIFYICONDATAW_V1_SIZE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NotifyIconRecordSize(c.major, c.minor), c.size) << c.major << "." << c.minor;
}

}  // namespace
}  // namespace tv
