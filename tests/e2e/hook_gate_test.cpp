// The program refuses to start with a hook library of another version, or without one; and when
// the hooks cannot be set later, it ends without losing what the user changed.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"
#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"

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

// A copy of the program whose hook library can never set its hooks, with a macro of two sleeps
// that the user changes (Optimize joins them) before asking for a recording.
class HooksRefused : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
    ASSERT_TRUE(folder.Copy(BinPath(L"tavolix.exe"), L"tavolix.exe"));
    ASSERT_TRUE(folder.Copy(BinPath(L"tvlang.dll"), L"tvlang.dll"));
    ASSERT_TRUE(folder.Copy(BinPath(L"tvkey_nohook.dll"), L"tvkey.dll"));
    Actions list;
    AddSleep(list, 100);
    AddSleep(list, 200);
    ASSERT_TRUE(folder.Write(L"macro.tvx", MacroFileBytes(DesktopHeader(), list)));
  }
  // Starts it (settings beside it), changes the macro and asks for a recording.
  void ChangeThenRecord(bool silent = false) {
    std::vector<std::wstring> args{L"-portable", L"-load=" + folder.File(L"macro.tvx")};
    if (silent) args.push_back(L"-silent");
    ASSERT_TRUE(app.Start(args, folder.File(L"tavolix.exe")));
    HWND main = app.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    PostCommand(main, tv::CmdId::EditSelectAllAct);
    PostCommand(main, tv::CmdId::OptimizeAct);
    if (!silent) {
      HWND told = WaitForBox();  // how many actions were joined
      ASSERT_NE(told, nullptr);
      PostMessageW(told, WM_COMMAND, IDOK, 0);
      ASSERT_TRUE(WaitUntil([&] { return !IsWindow(told); }));
    }
    ASSERT_TRUE(WaitUntil([&] { return app.Caption().ends_with(L"*"); }))
        << "nothing changed: " << Utf8(app.Caption());
    PostCommand(main, tv::CmdId::RecAppendAct);
  }
  HWND WaitForBox() {
    HWND box = nullptr;
    WaitUntil([&] {
      auto boxes = app.Windows(L"#32770", true);
      box = boxes.empty() ? nullptr : boxes.front();
      return box != nullptr || !app.Running();
    });
    return box;
  }
  std::vector<std::wstring> RecoveredFiles() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(folder.File(L"Recovered*.tvx").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  TempFolder folder;
  Tavolix app;
};

TEST_F(HooksRefused, TheProgramAsksToSaveBeforeItEnds) {
  ChangeThenRecord();
  HWND box = WaitForBox();
  ASSERT_NE(box, nullptr) << "no message about the hooks";
  EXPECT_EQ(StaticTexts(box), UiText(tv::txt::MouseHookFailed));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  box = WaitForBox();
  ASSERT_NE(box, nullptr) << "the program ended without asking to save";
  EXPECT_EQ(StaticTexts(box), UiText(tv::txt::SaveChangesQuestion));
  PostMessageW(box, WM_COMMAND, IDYES, 0);
  EXPECT_EQ(app.WaitExit(), 1u);
  const auto lines = TvxDump(folder, folder.File(L"macro.tvx"));
  ASSERT_EQ(lines.size(), 1u) << "the change was not saved";
  EXPECT_NE(lines[0].find("delay=300"), std::string::npos) << lines[0];
}

TEST_F(HooksRefused, WithoutQuestionsTheChangesAreKeptBesideTheSettings) {
  ChangeThenRecord(true);
  EXPECT_EQ(app.WaitExit(), 1u);
  EXPECT_EQ(TvxDump(folder, folder.File(L"macro.tvx")).size(), 2u) << "the file was overwritten";
  const auto kept = RecoveredFiles();
  ASSERT_EQ(kept.size(), 1u);
  const auto lines = TvxDump(folder, folder.File(kept[0]));
  ASSERT_EQ(lines.size(), 1u) << TvxDumpText(folder, folder.File(kept[0])).value_or("tvx failed");
  EXPECT_NE(lines[0].find("delay=300"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace tve2e
