// The program in its language: the main window's re-translation and the start without library.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "i18n/retranslation.h"
#include "i18n/shared_texts.h"
#include "i18n/ui_texts.h"
#include "win/app/file_version.h"
#include "win/i18n/program_language.h"
#include "win/shell/main_window.h"

namespace tv {
namespace {

// Reads a menu item's text by position into a 256-character buffer. An item that cannot be read
// gives an empty string, because the buffer starts zeroed.
std::wstring MenuText(HMENU menu, UINT position) {
  wchar_t buffer[256] = {};
  GetMenuStringW(menu, position, buffer, 256, MF_BYPOSITION);
  return buffer;
}

// The filter takes only WM_QUIT, and the loop repeats until none is left. Other queued messages
// stay in the queue.
void DrainQuitMessage() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

TEST(MainWindowLanguage, TranslateUIFollowsTheCurrentLanguage) {
  {
    TtvMain window;
    ASSERT_TRUE(window.Create(CommandLine{}));
    TFTLanguage& language = FTLanguage();
    ASSERT_EQ(language.LanguageCount(), 2);
    int ribbonSteps = 0;
    // Counts the runs of the ribbon step, one per TranslateUI call.
    window.TranslationSteps().Add(kStepRibbon, [&] { ++ribbonSteps; });

    language.SetCurrentLanguage(language.IndexOfLangID(7));
    window.TranslateUI(true);
    // The window still has a classic menu bar here. Position 0 is the first top-level menu.
    HMENU bar = GetMenu(window.hwnd());
    EXPECT_EQ(MenuText(bar, 0), L"&Datei");
    // The item text carries the translated shortcut after the tab: "Strg+N" in German, "Ctrl+N" in
    // English.
    EXPECT_EQ(MenuText(GetSubMenu(bar, 0), 0), L"&Neu\tStrg+N");
    EXPECT_EQ(window.app().Commands[CmdId::AboutAct].caption, u"Ü&ber Tavolix 1.0.55");
    EXPECT_EQ(window.Texts().Text(22), u"Fehler");
    EXPECT_EQ(UiTexts().Text(600), u"Mausbewegung") << "the core's texts follow the language";
    EXPECT_EQ(CurrentSharedTexts().ByNumber(666), u"Strg");
    EXPECT_EQ(ribbonSteps, 1);

    language.SetCurrentLanguage(language.IndexOfLangID(9));
    window.TranslateUI(true);
    // The menu handle is read again after the second translation, so the checks do not depend on
    // the earlier handle still being the window's menu.
    bar = GetMenu(window.hwnd());
    EXPECT_EQ(MenuText(bar, 0), L"&File");
    EXPECT_EQ(MenuText(GetSubMenu(bar, 0), 0), L"&New\tCtrl+N");
    EXPECT_EQ(window.app().Commands[CmdId::AboutAct].caption, u"&About Tavolix 1.0.55");
    EXPECT_EQ(ribbonSteps, 2);
  }
  DrainQuitMessage();
}

// The whole program started from a folder without the language library.
struct ChildProcess {
  PROCESS_INFORMATION pi{};
  // A child that is still running when the test ends is ended with exit code 1. A wait of 0 only
  // polls the process, so WAIT_TIMEOUT means it is still running. Both handles from CreateProcessW
  // are closed.
  ~ChildProcess() {
    if (pi.hProcess) {
      if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  }
};

// Holds what one pass over the top-level windows found: the first visible window of process pid
// whose class is cls, and how many there were.
struct Found {
  DWORD pid;
  const wchar_t* cls;
  HWND hwnd = nullptr;
  int count = 0;
};

// Returns TRUE every time, so the enumeration visits all windows and count covers every match,
// while hwnd keeps the first.
BOOL CALLBACK FindProcessWindow(HWND hwnd, LPARAM lp) {
  auto* f = reinterpret_cast<Found*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (pid == f->pid && IsWindowVisible(hwnd) && lstrcmpW(cls, f->cls) == 0) {
    if (!f->hwnd) f->hwnd = hwnd;
    ++f->count;
  }
  return TRUE;
}

// Repeats the enumeration every 50 ms until a match appears or timeoutMs has passed. A timeout of
// 0 gives exactly one pass. The unsigned subtraction stays correct when the tick count wraps.
Found WaitForWindow(DWORD pid, const wchar_t* cls, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    Found f{pid, cls};
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&f));
    if (f.hwnd || GetTickCount() - start > timeoutMs) return f;
    Sleep(50);
  }
}

BOOL CALLBACK CollectTexts(HWND hwnd, LPARAM lp) {
  wchar_t text[256] = {};
  DWORD_PTR ignored = 0;
  // The timeout with SMTO_ABORTIFHUNG means a hung child window gives up after at most 5 seconds
  // instead of blocking the test. The text then stays empty.
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                      &ignored);
  reinterpret_cast<std::vector<std::wstring>*>(lp)->push_back(text);
  return TRUE;
}

// A copy of the program and its hook library in a folder of its own, without tvlang.dll.
struct ProgramWithoutLanguageLibrary : ::testing::Test {
  std::wstring folder;
  ChildProcess child;

  // The folder name includes this test process's ID, so runs that happen at the same time do not
  // share a folder. Only the program and tvkey.dll are copied, so the language library is missing
  // at start.
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder =
        std::wstring(temp) + L"tavolix-nolang-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW((ExecutableFolder() + L"tavolix.exe").c_str(),
                          (folder + L"tavolix.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((ExecutableFolder() + L"tvkey.dll").c_str(),
                          (folder + L"tvkey.dll").c_str(), FALSE));
  }

  void TearDown() override {
    // The child must have ended before its files can be deleted, because Windows keeps a running
    // program's image file open. The wait is limited to 60 seconds.
    if (child.pi.hProcess) WaitForSingleObject(child.pi.hProcess, 60000);
    DeleteFileW((folder + L"tavolix.exe").c_str());
    DeleteFileW((folder + L"tvkey.dll").c_str());
    RemoveDirectoryW(folder.c_str());
  }

  DWORD Start(const std::wstring& arguments) {
    // The path is quoted so that a temporary folder containing spaces still gives the right
    // program name. CreateProcessW may write into the command line, so it is passed through
    // data().
    std::wstring commandLine = L"\"" + folder + L"tavolix.exe\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    // The child runs in the copied folder. On failure the function returns 0, which the tests
    // reject with ASSERT_NE.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &child.pi))
      return 0;
    return child.pi.dwProcessId;
  }

  void CloseProgram(HWND main) {
    // Closing is posted, not sent, so the test does not wait on the child's message loop. The
    // process must then exit within 60 seconds.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(child.pi.hProcess, 60000), WAIT_OBJECT_0);
  }
};

TEST_F(ProgramWithoutLanguageLibrary, ShowsOneErrorBoxAndGoesOn) {
  const DWORD pid = Start(L"");
  ASSERT_NE(pid, 0u);
  // #32770 is the window class of standard dialog and message boxes.
  Found box = WaitForWindow(pid, L"#32770", 60000);
  ASSERT_NE(box.hwnd, nullptr) << "no error box";
  std::vector<std::wstring> texts;
  EnumChildWindows(box.hwnd, CollectTexts, reinterpret_cast<LPARAM>(&texts));
  bool named = false;
  // Each static text and button of the box is checked. One matching text is enough.
  for (const auto& t : texts) named = named || t == L"Source Dll not Found!";
  EXPECT_TRUE(named);
  // A single pass with timeout 0 checks that the main window does not exist yet while the box is
  // showing.
  EXPECT_EQ(WaitForWindow(pid, L"TtvMain", 0).hwnd, nullptr) << "the box comes before the window";

  // Pressing OK lets the start go on. Without it, the main window never appears.
  PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0);
  Found main = WaitForWindow(pid, L"TtvMain", 60000);
  ASSERT_NE(main.hwnd, nullptr) << "the program goes on with its designed texts";
  // The count covers every visible box of the child, so a second error box would fail here.
  EXPECT_EQ(WaitForWindow(pid, L"#32770", 0).count, 0) << "one box only";
  CloseProgram(main.hwnd);
}

TEST_F(ProgramWithoutLanguageLibrary, SilentStartShowsNoBox) {
  // With -silent the start must reach the main window with no box to dismiss first.
  const DWORD pid = Start(L"-silent");
  ASSERT_NE(pid, 0u);
  Found main = WaitForWindow(pid, L"TtvMain", 60000);
  ASSERT_NE(main.hwnd, nullptr);
  EXPECT_EQ(WaitForWindow(pid, L"#32770", 0).count, 0);
  CloseProgram(main.hwnd);
}

}  // namespace
}  // namespace tv
