// The main window's tray icon in process: balloons reach the icon only with balloon hints on,
// and a click on a pause balloon leads to the settings at the matching check box; the shell is
// told a record size of this build's layout.
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <vector>

#include "app/command_line.h"
#include "e2e_support.h"
#include "playback/player_ports.h"
#include "win/common/wstr.h"
#include "win/shell/main_window.h"
#include "win/shell/tray_icon.h"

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
