// The command bar from the keyboard, as a user reaches it: keys typed through the system's input
// (not posted commands) while the focus is in the macro's list.
#include <windows.h>

#include <gtest/gtest.h>

#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"

namespace tve2e {
namespace {

TEST(KeyboardToTheBar, AltFAndF10LeftEnterOpenTheApplicationMenu) {
  ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  TempFolder folder;
  Actions actions;
  actions.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
  ASSERT_TRUE(folder.Write(L"macro.tvx", MacroFileBytes(DesktopHeader(), actions)));
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-load=" + folder.File(L"macro.tvx")}));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main; }));
  // The user clicks the macro's row: the focus is in the list.
  RemoteList rows(TreeList(main));
  ASSERT_TRUE(WaitUntil([&] { return rows.Count() == 1; }));
  const RECT row = rows.ScreenRect(0);
  ClickAt(POINT{row.left + 60, (row.top + row.bottom) / 2});
  auto menuOpen = [&] { return !app.Windows(L"#32768", true).empty(); };
  auto type = [&](std::vector<std::wstring> keys) {
    EXPECT_EQ(RunHelper(L"tvdriver.exe", keys), 0u);
  };

  type({L"keydown", L"0x12", L"key", L"0x46", L"keyup", L"0x12"});  // Alt+F
  EXPECT_TRUE(WaitUntil(menuOpen, 10000)) << "Alt+F opened no menu";
  type({L"key", L"0x1B", L"key", L"0x1B"});  // Esc closes it (and leaves the bar)
  ASSERT_TRUE(WaitUntil([&] { return !menuOpen(); }));

  type({L"key", L"0x79", L"key", L"0x25", L"key", L"0x0D"});  // F10, Left, Enter
  EXPECT_TRUE(WaitUntil(menuOpen, 10000)) << "F10, Left, Enter opened no menu";
  type({L"key", L"0x1B", L"key", L"0x1B"});
  EXPECT_TRUE(WaitUntil([&] { return !menuOpen(); }));
  EXPECT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

}  // namespace
}  // namespace tve2e
