// The main window's balloon at the macro tree: an action inserted that the tree does not show
// is pointed out with the balloon at the top of the rows.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "../dialogs/dialog_driver.h"
#include "../test_window.h"
#include "app/command_line.h"
#include "e2e_support.h"
#include "win/common/dpi.h"
#include "win/common/wstr.h"
#include "win/dialogs/macro_dlg.h"
#include "win/editor/macro_tree.h"
#include "win/hotkeys/hotkey_edit.h"
#include "win/shell/bubble_help.h"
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
    const std::wstring expected = W(window.Texts().Text(35));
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

}  // namespace
}  // namespace tv
