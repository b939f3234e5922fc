// The program without its language library: one error box, then the designed English texts.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "e2e_windows.h"

namespace tve2e {
namespace {

// A copy of the program and its hook library in a folder without tvlang.dll.
struct WithoutLanguageLibrary : ::testing::Test {
  TempFolder folder;
  Tavolix app;

  void SetUp() override {
    ASSERT_TRUE(folder.Copy(BinPath(L"tavolix.exe"), L"tavolix.exe"));
    ASSERT_TRUE(folder.Copy(BinPath(L"tvkey.dll"), L"tvkey.dll"));
  }
};

TEST_F(WithoutLanguageLibrary, OneErrorBoxThenTheProgramRuns) {
  // Started in the folder that holds the library: it must come from the program's own folder.
  ASSERT_TRUE(app.Start({}, folder.File(L"tavolix.exe"), BinFolder()));
  HWND box = app.WaitForWindow(L"#32770");
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(StaticTexts(box), L"Source Dll not Found!");
  EXPECT_TRUE(app.Windows(L"TtvMain").empty()) << "the box comes while the window is created";

  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_NE(app.WaitForMainWindow(), nullptr) << "the program goes on with its designed texts";
  EXPECT_TRUE(app.Windows(L"#32770", true).empty()) << "one box only";
  EXPECT_EQ(app.Caption(), L"Tavolix 1.0.55");
  EXPECT_TRUE(app.Close());
  EXPECT_TRUE(app.WaitExit().has_value());
}

TEST_F(WithoutLanguageLibrary, SilentStartShowsNoBox) {
  ASSERT_TRUE(app.Start({L"-silent"}, folder.File(L"tavolix.exe"), BinFolder()));
  // The box would come before the main window, so a main window means there was none.
  ASSERT_NE(app.WaitForMainWindow(), nullptr);
  EXPECT_TRUE(app.Windows(L"#32770", true).empty());
  EXPECT_TRUE(app.Close());
}

}  // namespace
}  // namespace tve2e
