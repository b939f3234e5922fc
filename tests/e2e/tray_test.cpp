// The tray icon end to end: the real program started hidden in the tray or minimized into it,
// driven through the notifications the shell sends to the icon's hidden window (what a click on
// the icon or on its balloon sends), and seen through its windows: the tray menu, the main
// window, the balloon at a macro row.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "e2e_windows.h"
#include "macro/macro_document.h"
#include "macro/macro_file.h"
#include "platform/memory_file_system.h"

namespace tve2e {
namespace {

constexpr UINT kTrayNotify = WM_USER + 1;
constexpr wchar_t kTrayClass[] = L"TTrayIconEx";

// Visible top-level windows of a class that belong to a process.
std::vector<HWND> VisibleWindowsOf(DWORD pid, const wchar_t* className) {
  std::vector<HWND> found;
  for (HWND w = FindWindowExW(nullptr, nullptr, className, nullptr); w;
       w = FindWindowExW(nullptr, w, className, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid && IsWindowVisible(w)) found.push_back(w);
  }
  return found;
}

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  }

  // Starts the program and waits for its tray window; the main window exists by then.
  void Start(const std::vector<std::wstring>& args) {
    ASSERT_TRUE(app.Start(args));
    trayWnd = app.WaitForWindow(kTrayClass, false);
    ASSERT_NE(trayWnd, nullptr) << "no tray window";
    ASSERT_TRUE(WaitUntil([&] { return app.MainWindow() != nullptr; }));
  }
  // What the shell sends for a mouse event on the icon (posted: the menu's loop would keep a
  // sender waiting).
  void PostNotify(UINT event) { PostMessageW(trayWnd, kTrayNotify, 0, event); }
  bool MainVisible() {
    HWND main = app.MainWindow();
    return main && IsWindowVisible(main);
  }
  bool MenuOpen() { return !VisibleWindowsOf(app.Pid(), L"#32768").empty(); }
  void CloseMenu() {
    // Ends the menu's loop as a click elsewhere would.
    SendMessageTimeoutW(trayWnd, WM_CANCELMODE, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); })) << "the tray menu stayed open";
  }

  TempFolder folder;
  Tavolix app;
  HWND trayWnd = nullptr;
};

TEST_F(Tray, StartedMinimizedTheProgramIsReachedFromTheTray) {
  Start({L"-minimized"});
  EXPECT_FALSE(MainVisible()) << "-minimized shows no window";

  // A single left click opens the menu once the double-click time has passed.
  PostNotify(WM_LBUTTONDOWN);
  PostNotify(WM_LBUTTONUP);
  ASSERT_TRUE(WaitUntil([&] { return MenuOpen(); })) << "a left click opens the tray menu";
  CloseMenu();

  // A right click opens it at once.
  PostNotify(WM_RBUTTONDOWN);
  PostNotify(WM_RBUTTONUP);
  ASSERT_TRUE(WaitUntil([&] { return MenuOpen(); })) << "a right click opens the tray menu";
  CloseMenu();

  // A double click opens the main window.
  PostNotify(WM_LBUTTONDOWN);
  PostNotify(WM_LBUTTONUP);
  PostNotify(WM_LBUTTONDBLCLK);
  PostNotify(WM_LBUTTONUP);
  ASSERT_TRUE(WaitUntil([&] { return MainVisible(); })) << "a double click opens the window";
  EXPECT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

TEST_F(Tray, MinimizingHidesTheWindowIntoTheTray) {
  Start({});
  ASSERT_TRUE(app.WaitForMainWindow());
  PostMessageW(app.MainWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !MainVisible(); })) << "minimizing leaves no window";
  EXPECT_TRUE(app.Running());
  PostNotify(WM_LBUTTONDBLCLK);
  ASSERT_TRUE(WaitUntil([&] { return MainVisible() && !IsIconic(app.MainWindow()); }))
      << "the double click brings the window back restored";
  EXPECT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

TEST_F(Tray, ClickOnAFailedWaitsBalloonLeadsToItsRow) {
  // A macro whose second action waits one second for a window that never comes.
  tv::MacroFileHeader header;
  header.writerVersion = 1000055;
  header.desktop = {GetSystemMetrics(SM_CMONITORS), GetSystemMetrics(SM_XVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  std::vector<std::unique_ptr<tv::TMacroAction>> actions;
  actions.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
  actions.back()->fDelay = 10;
  actions.back()->fParam1 = 10;
  actions.push_back(std::make_unique<tv::TMacroAction>(tv::atFocusWindow));
  actions.back()->fText = u"nowhere.exe|No such window|TvNoSuchClass";
  actions.back()->fParam3 = 300;
  actions.back()->fParam4 = 200;
  actions.back()->fDelay = tv::MakeTimeoutWord(1, tv::tmStop);
  tv::MemoryFileSystem fs;
  fs.AddFolder(u"m:");
  auto out = fs.CreateReplacing(u"m:\\m.tvx");
  tv::WriteMacroFile(*out, header, actions);
  out->Commit();
  const auto* bytes = fs.File(u"m:\\m.tvx");
  ASSERT_TRUE(bytes && folder.Write(L"wait.tvx", std::string(bytes->begin(), bytes->end())));

  Start({L"-minimized", L"-run=" + folder.File(L"wait.tvx")});
  // The wait times out; the balloon about it names the window action's failure. Clicking it
  // before that leads nowhere, so the click is repeated until the window opens.
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (MainVisible()) return true;
        PostNotify(NIN_BALLOONUSERCLICK);
        return false;
      },
      60000))
      << "the balloon click did not open the main window";
  // Where it stands is read as it is found: it closes by itself after a while.
  RECT balloon{};
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND b : VisibleWindowsOf(app.Pid(), L"TBubbleHelpDlg"))
      if (TextOf(b) == L"Playback stopped at this window action." && GetWindowRect(b, &balloon))
        return true;
    return false;
  })) << "no balloon at the action's row";
  // It stands at the row of the window action: inside the main window, below its top.
  RECT main{};
  GetWindowRect(app.MainWindow(), &main);
  EXPECT_GT(balloon.bottom, main.top);
  EXPECT_LT(balloon.top, main.bottom);
  EXPECT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

}  // namespace
}  // namespace tve2e
