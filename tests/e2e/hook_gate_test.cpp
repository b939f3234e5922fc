// The program refuses to start with a hook library of another version, or without one.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "e2e_windows.h"

namespace tve2e {
namespace {

// Starts the copy of the program in `folder`, expects the error box and no main window, dismisses
// the box and expects the program to end.
void ExpectWrongHookLibraryMessage(const TempFolder& folder) {
  Tavolix app;
  // Started in the folder that holds the right library: the program must not take it from
  // the current folder.
  ASSERT_TRUE(app.Start({}, folder.File(L"tavolix.exe"), BinFolder()));
  bool sawMainWindow = false;
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    if (!app.Windows(L"TtvMain").empty()) sawMainWindow = true;
    auto boxes = app.Windows(L"#32770", true);
    box = boxes.empty() ? nullptr : boxes.front();
    return box != nullptr || !app.Running();
  }));
  ASSERT_NE(box, nullptr) << "no message box";
  EXPECT_EQ(TextOf(box), L"Tavolix");
  EXPECT_EQ(StaticTexts(box), L"Wrong Hook DLL Version!");
  EXPECT_TRUE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) << "system modal";

  PostMessageW(box, WM_COMMAND, IDOK, 0);
  auto code = app.WaitExit();
  ASSERT_TRUE(code.has_value()) << "the program did not end after the message";
  EXPECT_NE(*code, 0u);
  EXPECT_FALSE(sawMainWindow) << "the program ends before any window is created";
  EXPECT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr);
}

TEST(HookLibraryGate, AnotherVersionShowsTheMessageAndEnds) {
  TempFolder folder;
  ASSERT_TRUE(folder.Copy(BinPath(L"tavolix.exe"), L"tavolix.exe"));
  ASSERT_TRUE(folder.Copy(BinPath(L"tvkey_wrongversion.dll"), L"tvkey.dll"));
  ExpectWrongHookLibraryMessage(folder);
}

TEST(HookLibraryGate, MissingLibraryShowsTheMessageAndEnds) {
  TempFolder folder;
  ASSERT_TRUE(folder.Copy(BinPath(L"tavolix.exe"), L"tavolix.exe"));
  ExpectWrongHookLibraryMessage(folder);
}

}  // namespace
}  // namespace tve2e
