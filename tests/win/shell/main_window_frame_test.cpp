// The main window's frame in process: the welcome box over an empty document and its links, the
// About box, always on top across a restart, and what closing asks and writes.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "e2e_support.h"
#include "macro/macro_file.h"
#include "platform/memory_file_system.h"
#include "util/text.h"
#include "win/app/file_version.h"
#include "win/app/hook_library.h"
#include "win/common/wstr.h"
#include "win/shell/about_box.h"
#include "win/shell/main_window.h"
#include "win/shell/welcome_box.h"

namespace tv {
namespace {

using tve2e::WaitUntil;

// The main window ends the message loop as it goes: later tests run loops of their own.
void DropQuit() {
  // The message range limited to WM_QUIT removes only quit messages, repeating until none are left
  // in this thread's queue.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

void RunCommand(TtvMain& window, CmdId id) {
  // Menu commands arrive as WM_COMMAND with ids offset by kCommandIdBase. SendMessage runs the
  // command at once, so a modal box it opens blocks here until it closes.
  SendMessageW(window.hwnd(), WM_COMMAND, kCommandIdBase + static_cast<UINT>(id), 0);
}

std::wstring TextOf(HWND control) {
  wchar_t text[256] = {};
  GetWindowTextW(control, text, 256);
  return text;
}

// Dialog boxes of this process that appear while a test waits: each is answered with `answer`
// (a button id) and counted, so that a question nobody expected cannot hang the test.
class DialogWatch {
 public:
  // Members are initialised in declaration order, and thread_ is declared last. The watcher
  // therefore starts only after answer_, the flags and the counters exist.
  explicit DialogWatch(int answer) : answer_(answer), thread_([this] { Watch(); }) {}
  // Join waits for the current 20 ms sleep to end. A dialog appearing after that is neither
  // answered nor counted.
  ~DialogWatch() {
    stop_ = true;
    thread_.join();
  }
  int Seen() const { return seen_; }
  std::wstring LastTitle() const { return lastTitle_; }

 private:
  void Watch() {
    while (!stop_) {
      // The pair carries this process's id into the callback and the dialog found out of it.
      std::pair<DWORD, HWND> found{GetCurrentProcessId(), nullptr};
      EnumWindows(
          +[](HWND w, LPARAM p) WINAPI -> BOOL {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            // 16 characters are enough for "#32770", the class name of standard dialog boxes.
            wchar_t cls[16] = {};
            GetClassNameW(w, cls, 16);
            auto* found = reinterpret_cast<std::pair<DWORD, HWND>*>(p);
            // Only visible dialogs of this process count. Returning FALSE stops the enumeration at
            // the first one found.
            if (owner == found->first && IsWindowVisible(w) && std::wstring(cls) == L"#32770") {
              found->second = w;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&found));
      HWND dialog = found.second;
      // A dialog still visible on later rounds, while its answer is pending, is neither counted
      // nor answered again.
      if (dialog && dialog != last_) {
        last_ = dialog;
        ++seen_;
        lastTitle_ = TextOf(dialog);
        // Posting, not sending, keeps this thread from waiting on the dialog's thread. The answer
        // is handled by the modal loop running there.
        PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(answer_), 0);
      }
      Sleep(20);
    }
  }

  int answer_;
  std::atomic<bool> stop_{false};
  std::atomic<int> seen_{0};
  std::wstring lastTitle_;
  // Touched only by the watcher thread.
  HWND last_ = nullptr;
  std::thread thread_;
};

TEST(MainWindowFrame, WelcomeBoxOverTheEmptyDocumentOpensARecentFile) {
  tve2e::TempFolder folder;
  const std::wstring file = testing::WriteSleepMacro(folder, 30, L"Quarterly.tvx");
  HookLibrary library;
  // The hook library is loaded from the executable's folder before the window is made, and it must
  // outlive the window's scope.
  ASSERT_TRUE(library.Load(ExecutableFolder()));
  {
    TtvMain window;
    window.UseHookLibrary(library);
    window.UseSettingsFile(U(folder.File(L"config.xml")));
    ASSERT_TRUE(window.Create(CommandLine{}));
    window.ShowAtStart();
    WelcomeBox* box = window.Welcome();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Visible()) << "a new user's empty document";
    // The "#hkdef" link appears only while no hotkey is set and no recent files are listed.
    EXPECT_NE(box->Html().find(u"#hkdef"), std::u16string::npos) << "no hotkey, no recent files";

    // The box sits inside the tree, centred.
    RECT boxRect{}, treeRect{};
    GetWindowRect(box->hwnd(), &boxRect);
    GetClientRect(GetParent(box->hwnd()), &treeRect);
    // Mapping two points converts the tree's client rectangle to screen coordinates, matching
    // boxRect. Centres may then differ by one pixel of rounding.
    MapWindowPoints(GetParent(box->hwnd()), nullptr, reinterpret_cast<POINT*>(&treeRect), 2);
    EXPECT_NEAR((boxRect.left + boxRect.right) / 2, (treeRect.left + treeRect.right) / 2, 1);
    EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2, (treeRect.top + treeRect.bottom) / 2, 1);

    auto click = [&](const std::u16string& href) {
      // LinkPoint gives the link's point in the box's client coordinates. An ASSERT inside the
      // lambda leaves only the lambda.
      auto at = box->LinkPoint(href);
      ASSERT_TRUE(at.has_value()) << Utf16ToUtf8(href) << " in " << Utf16ToUtf8(box->Html());
      const LPARAM point = MAKELPARAM(at->x, at->y);
      SendMessageW(box->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, point);
      SendMessageW(box->hwnd(), WM_LBUTTONUP, 0, point);
    };
    // "Record a new macro" records into the empty document; the box leaves while it records.
    click(u"#rec");
    EXPECT_TRUE(window.app().IsRecording());
    EXPECT_FALSE(box->Visible());
    window.app().Stop();
    EXPECT_FALSE(window.app().IsRecording());
    EXPECT_TRUE(box->Visible()) << "nothing was recorded";
    {
      // The hotkey tip's link opens the settings.
      DialogWatch settings(IDCANCEL);
      // The settings dialog is modal, so click returns only after the watcher has cancelled it.
      click(u"#hkdef");
      EXPECT_EQ(settings.Seen(), 1);
      EXPECT_EQ(settings.LastTitle(), L"Settings");
    }

    // Refresh rebuilds the box's HTML from the recent-file list set here.
    window.Documents().RecentFiles = {U(file)};
    window.app().Refresh();
    EXPECT_EQ(box->Html().find(u"#hkdef"), std::u16string::npos) << "recent files hide the tip";
    // Opening an unmodified document should ask nothing. Any box that appears, such as a save
    // question, is cancelled and counted, and its title is printed.
    DialogWatch unexpected(IDCANCEL);
    // The recent file's link is its index in the list, here "0".
    click(u"0");

    EXPECT_EQ(unexpected.Seen(), 0) << tve2e::Utf8(unexpected.LastTitle());
    EXPECT_EQ(window.app().Document.CurrentFileName(), U(file));
    // The window title carries the file's name without its extension.
    EXPECT_NE(tve2e::Utf8(TextOf(window.hwnd())).find(" - Quarterly"), std::string::npos)
        << tve2e::Utf8(TextOf(window.hwnd()));
    EXPECT_FALSE(box->Visible()) << "a document with a file";
    DestroyWindow(window.hwnd());
  }
  DropQuit();
}

TEST(MainWindowFrame, AboutBoxShowsTheVersionOpensItsHomepageAndClosesWithOk) {
  tve2e::TempFolder folder;
  std::vector<std::u16string> opened;
  {
    TtvMain window;
    window.UseSettingsFile(U(folder.File(L"config.xml")));
    window.onOpenUrl = [&](const std::u16string& url) { opened.push_back(url); };
    ASSERT_TRUE(window.Create(CommandLine{}));
    window.ShowAtStart();
    window.app().Refresh();
    ASSERT_TRUE(window.app().Commands[CmdId::AboutAct].enabled);

    std::atomic<bool> done{false};
    std::wstring name, link, check, title;
    bool checkEnabled = false;
    std::thread user([&] {
      HWND dialog = nullptr;
      // The user thread gives up after 3000 polls of 10 ms, or sooner once done is set.
      for (int i = 0; i < 3000 && !done && !dialog; ++i) {
        dialog = FindWindowW(L"#32770", L"About Tavolix");
        if (!dialog) Sleep(10);
      }
      if (!dialog) return;
      title = TextOf(dialog);
      name = TextOf(GetDlgItem(dialog, kAboutName));
      link = TextOf(GetDlgItem(dialog, kAboutLink));
      check = TextOf(GetDlgItem(dialog, kAboutCheckBtn));
      checkEnabled = IsWindowEnabled(GetDlgItem(dialog, kAboutCheckBtn)) != FALSE;
      // Sent from this thread, the message runs on the dialog's thread as a click on the static
      // link, so onOpenUrl records the address.
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kAboutLink, STN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, kAboutLink)));
      // Posting OK ends the modal loop, and RunCommand then returns on the test thread.
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    RunCommand(window, CmdId::AboutAct);  // returns when the modal box has closed
    // The flag stops the polling if the box never appeared. The join must come before the strings
    // written by that thread are read.
    done = true;
    user.join();
    EXPECT_EQ(title, L"About Tavolix");
    EXPECT_EQ(name, L"Tavolix 1.0.55");
    EXPECT_EQ(link, L"https://www.tavolix.com/");
    EXPECT_EQ(check, L"Check for &Updates");
    EXPECT_TRUE(checkEnabled);
    EXPECT_EQ(FindWindowW(L"#32770", L"About Tavolix"), nullptr);
    DestroyWindow(window.hwnd());
  }
  DropQuit();
  // The only address opened is the one from the link in the box.
  EXPECT_EQ(opened, std::vector<std::u16string>{u"https://www.tavolix.com/"});
}

TEST(MainWindowFrame, WebLinksOpenTheirAddresses) {
  tve2e::TempFolder folder;
  std::vector<std::u16string> opened;
  {
    TtvMain window;
    window.UseSettingsFile(U(folder.File(L"config.xml")));
    window.onOpenUrl = [&](const std::u16string& url) { opened.push_back(url); };
    ASSERT_TRUE(window.Create(CommandLine{}));
    window.app().Refresh();
    // These four commands open an address at once, so they take indices 0 to 3 in opened.
    for (CmdId id : {CmdId::FeedbackAct, CmdId::FacebookAct, CmdId::TwitterAct, CmdId::WizardAct})
      RunCommand(window, id);
    {
      // The question about the sibling product: No opens nothing, Yes its site.
      DialogWatch no(IDNO);
      // This command asks first. Its box is answered No here and Yes below, so only the second run
      // adds an address.
      RunCommand(window, CmdId::WantMoreAct);
      EXPECT_EQ(no.Seen(), 1);
      EXPECT_EQ(no.LastTitle(), L"Information");
    }
    {
      DialogWatch yes(IDYES);
      RunCommand(window, CmdId::WantMoreAct);
      EXPECT_EQ(yes.Seen(), 1);
    }
    DestroyWindow(window.hwnd());
  }
  DropQuit();
  // Four direct addresses plus the one after Yes make five, the last at index 4.
  ASSERT_EQ(opened.size(), 5u);
  EXPECT_EQ(opened[0], u"https://www.tavolix.com/phpBB3/viewforum.php?f=162");
  EXPECT_NE(opened[1].find(u"facebook"), std::u16string::npos);
  EXPECT_NE(opened[2].find(u"twitter"), std::u16string::npos);
  EXPECT_EQ(opened[3].rfind(u"https://www.tavolix.com/docs/", 0), 0u);
  EXPECT_NE(opened[3].find(u"/manual.htm#firststeps"), std::u16string::npos);
  EXPECT_NE(opened[4].find(u"sorvane"), std::u16string::npos);
}

TEST(MainWindowFrame, AlwaysOnTopFollowsPinActAndSurvivesARestart) {
  tve2e::TempFolder folder;
  // Always-on-top shows as the WS_EX_TOPMOST bit of the extended style.
  auto topmost = [](HWND w) { return (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  {
    TtvMain window;
    window.UseSettingsFile(U(folder.File(L"config.xml")));
    ASSERT_TRUE(window.Create(CommandLine{}));
    window.ShowAtStart();
    EXPECT_FALSE(topmost(window.hwnd()));
    RunCommand(window, CmdId::PinAct);
    EXPECT_TRUE(topmost(window.hwnd()));
    EXPECT_TRUE(window.app().Commands[CmdId::PinAct].checked);
    // The second window reads the same settings file that this destruction writes.
    DestroyWindow(window.hwnd());  // writes the settings
  }
  DropQuit();
  {
    TtvMain window;
    window.UseSettingsFile(U(folder.File(L"config.xml")));
    ASSERT_TRUE(window.Create(CommandLine{}));
    window.ShowAtStart();
    EXPECT_TRUE(topmost(window.hwnd())) << "stored in StayOnTop";
    EXPECT_TRUE(window.app().Commands[CmdId::PinAct].checked);
    RunCommand(window, CmdId::PinAct);
    EXPECT_FALSE(topmost(window.hwnd()));
    EXPECT_FALSE(window.app().Commands[CmdId::PinAct].checked);
    DestroyWindow(window.hwnd());
  }
  DropQuit();
}

// Without switches, closing a modified document asks once (answered No) and writes the settings.
// With kSwExit it neither asks nor writes.
TEST(MainWindowFrame, ClosingAsksToSaveAndWritesSettingsUnlessStartedWithExit) {
  struct Case {
    uint16_t switches;
    int questions;
    bool settingsWritten;
  } cases[] = {{0, 1, true}, {kSwExit, 0, false}};
  for (const Case& c : cases) {
    tve2e::TempFolder folder;
    const std::wstring config = folder.File(L"config.xml");
    // Someone waits for the program's end.
    HANDLE runEvent = CreateEventW(nullptr, TRUE, FALSE, L"Global\\TVRunEvent");
    ASSERT_NE(runEvent, nullptr);
    {
      TtvMain window;
      window.UseSettingsFile(U(config));
      CommandLine cl;
      cl.switches = c.switches;
      ASSERT_TRUE(window.Create(cl));
      window.ShowAtStart();
      // An appended action marked as modified makes closing ask to save.
      window.app().Document.AppendAction(std::make_unique<TMacroAction>(atSleep));
      window.app().Document.SetModified(true);
      // No declines saving, so no file dialog follows the question.
      DialogWatch watch(IDNO);
      SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
      ASSERT_TRUE(WaitUntil([&] { return !IsWindow(window.hwnd()); }));
      // The window is already destroyed here, so any question it asked has been answered or
      // counted.
      EXPECT_EQ(watch.Seen(), c.questions) << c.switches;
    }
    DropQuit();
    // Settings written at closing show as the file existing in the temporary folder.
    EXPECT_EQ(GetFileAttributesW(config.c_str()) != INVALID_FILE_ATTRIBUTES, c.settingsWritten)
        << c.switches;
    EXPECT_EQ(WaitForSingleObject(runEvent, 0), WAIT_OBJECT_0) << "the run event is set";
    CloseHandle(runEvent);
  }
  // Nobody waiting: the program leaves no event behind.
  {
    tve2e::TempFolder folder;
    TtvMain window;
    window.UseSettingsFile(U(folder.File(L"config.xml")));
    ASSERT_TRUE(window.Create(CommandLine{}));
    DestroyWindow(window.hwnd());
  }
  DropQuit();
  // OpenEventW returns null when no event of that name exists anywhere, so a handle means one was
  // left open.
  HANDLE left = OpenEventW(SYNCHRONIZE, FALSE, L"Global\\TVRunEvent");
  EXPECT_EQ(left, nullptr);
  if (left) CloseHandle(left);
}

}  // namespace
}  // namespace tv
