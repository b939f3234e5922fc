// The main window's balloon at the macro tree: an action inserted that the tree does not show
// is pointed out with the balloon at the top of the rows. And how the main window tells the
// user something: a message box while it can be seen, a tray balloon while it lives in the
// tray, nothing with -silent.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "../dialogs/dialog_driver.h"
#include "../test_window.h"
#include "app/command_line.h"
#include "e2e_support.h"
#include "i18n/text_numbers.h"
#include "win/common/dpi.h"
#include "win/common/wstr.h"
#include "win/dialogs/macro_dlg.h"
#include "win/editor/macro_tree.h"
#include "settings/prefs_dlg_ids.h"
#include "win/hotkeys/hotkey_edit.h"
#include "win/settings/prefs_dlg.h"
#include "win/controls/bubble_help.h"
#include "win/shell/main_window.h"

namespace tv {
namespace {

std::wstring TitleOf(HWND hwnd) {
  wchar_t text[512] = {};
  GetWindowTextW(hwnd, text, 512);
  return text;
}

TEST(MainWindowBalloon, AHiddenActionInsertedIsPointedOutAtTheTree) {
  {
    tve2e::TempFolder settings;
    TtvMain window;
    window.UseSettingsFile(U(settings.File(L"config.xml")));
    ASSERT_TRUE(window.Create(CommandLine{}));
    window.ShowAtStart();
    // A key action: kept in the macro, never shown in the tree.
    testing::DialogDriver driver([](HWND dlg) {
      if (auto* key = TVisualHotkeyEdit::From(GetDlgItem(dlg, kIdKey))) key->SetHotkey('A');
      testing::Click(dlg, IDOK);
    });
    ASSERT_TRUE(window.app().Commands.Execute(CmdId::InsertKeyAct));
    ASSERT_TRUE(driver.Ran());
    const std::wstring expected = W(window.Texts().Text(txt::InsertedActionHidden));
    ASSERT_TRUE(testing::PumpUntil([&] {
      HWND b = CurrentBubbleHelp();
      return b && IsWindowVisible(b) && TitleOf(b) == expected;
    })) << "no balloon about the hidden action";
    // It stands above the top of the rows (below the header), its tail near the tree's left.
    HWND balloon = CurrentBubbleHelp();
    HWND list = window.Tree().List();
    RECT listRect{}, header{}, at{};
    GetWindowRect(list, &listRect);
    GetWindowRect(ListView_GetHeader(list), &header);
    GetWindowRect(balloon, &at);
    const int rowsTop = listRect.top + (header.bottom - header.top);
    EXPECT_LE(std::abs(at.bottom - rowsTop), Scale(list, 4));
    EXPECT_LT(at.left, listRect.left + Scale(list, 18));
    EXPECT_GT(at.right, listRect.left + Scale(list, 18));
    window.app().Document.SetModified(false);
    DestroyWindow(window.hwnd());
    EXPECT_EQ(CurrentBubbleHelp(), nullptr) << "the balloon goes with the main window";
  }
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// A click on the "paused by a key" tray balloon leads to the settings with the balloon at the
// check box: above it, the tail at its box; Esc closes it and the user is back in the dialog.
TEST(MainWindowBalloon, TheSettingsBalloonPointsAtItsCheckBoxAndEscReturnsToTheDialog) {
  tve2e::TempFolder settings;
  TtvMain window;
  window.UseSettingsFile(U(settings.File(L"config.xml")));
  ASSERT_TRUE(window.Create(CommandLine{}));
  window.ShowAtStart();
  bool shown = false, backInDialog = false;
  RECT box{}, at{};
  std::wstring text;
  {
    testing::DialogDriver driver([&](HWND dlg) {
      shown = testing::PumpUntil([] {
        HWND b = PrefsBalloonWindow();
        return b && IsWindowVisible(b) && GetActiveWindow() == b;
      });
      HWND balloon = PrefsBalloonWindow();
      if (balloon) {
        text = TitleOf(balloon);
        GetWindowRect(GetDlgItem(dlg, kPrefsPauseOnKeys), &box);
        GetWindowRect(balloon, &at);
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
        backInDialog = testing::PumpUntil([&] {
          return !IsWindowVisible(balloon) && GetActiveWindow() == dlg && IsChild(dlg, GetFocus());
        });
      }
      testing::Click(dlg, IDCANCEL);
    });
    window.OpenSettingsAt(0, -1);
    EXPECT_TRUE(driver.Ran());
  }
  ASSERT_TRUE(shown);
  EXPECT_EQ(text, W(window.Texts().Text(txt::PauseOnInputHint)));
  const int dpi = static_cast<int>(DpiForWindow(window.hwnd()));
  EXPECT_EQ(at.left, box.left + MulDiv(2, dpi, 96));
  EXPECT_EQ(at.bottom, box.top - MulDiv(2, dpi, 96));
  EXPECT_TRUE(backInDialog) << "Esc leaves the user in the dialog";
  window.app().Document.SetModified(false);
  DestroyWindow(window.hwnd());
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

TEST(MainWindowBalloon, NotifyIsAMessageBoxInSightATrayBalloonInTheTrayNothingSilent) {
  struct Case {
    const char* what;
    bool silent, shown, hints;
    bool box, balloon;
  } cases[] = {
      {"in sight", false, true, true, true, false},
      {"in the tray", false, false, true, false, true},
      {"in the tray, balloon hints off", false, false, false, true, false},
      {"-silent, in the tray", true, false, true, false, false},
      {"-silent, in sight", true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tve2e::TempFolder settings;
    TtvMain window;
    window.UseSettingsFile(U(settings.File(L"config.xml")));
    CommandLine line;
    if (c.silent) line.switches = kSwSilent;
    ASSERT_TRUE(window.Create(line));
    window.ShowAtStart();
    if (!c.shown) window.MinimizeApplication();
    ASSERT_EQ(IsWindowVisible(window.hwnd()) != FALSE, c.shown);
    window.fdoBubbleHints = c.hints;
    std::u16string balloon;
    uint32_t timeout = 0;
    window.onBalloon = [&](const std::u16string& text, TBubbleType, uint32_t ms) {
      balloon = text;
      timeout = ms;
    };
    std::wstring boxText;
    testing::DialogDriver driver([&](HWND box) {
      wchar_t text[256] = {};
      GetDlgItemTextW(box, 0xFFFF, text, 256);
      boxText = text;
      testing::Click(box, IDOK);
    });
    window.Notify(u"Something to tell", u"Information", MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(driver.Ran(), c.box);
    EXPECT_EQ(boxText, c.box ? L"Something to tell" : L"");
    EXPECT_EQ(balloon, c.balloon ? u"Something to tell" : u"");
    EXPECT_EQ(timeout, c.balloon ? 2000u : 0u);
    DestroyWindow(window.hwnd());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
}

}  // namespace
}  // namespace tv
