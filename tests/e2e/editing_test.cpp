// Editing in the real program: Delete with its confirmation (a ticked box stops the question,
// Enter presses the focused button), two rows dragged to the front with the mouse, Optimize of
// a recorded-looking macro, and Find and replace; each result saved and read back with
// `tvx dump`.
//
// The list view is read from this process as any other program would (its structures placed in
// the program's memory); the mouse is driven with tvdriver.exe as the user would.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/commands.h"
#include "app/version.h"
#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"
#include "macro/byte_stream.h"
#include "macro/macro_file.h"

namespace tve2e {
namespace {

// Starts from DesktopHeader() and sets only the saveMousePath flag, so a test can load the same
// actions with the mouse path kept or dropped.
std::string MacroBytes(const Actions& list, bool saveMousePath = true) {
  tv::MacroFileHeader h = DesktopHeader();
  h.saveMousePath = saveMousePath ? 1 : 0;
  return MacroFileBytes(h, list);
}

// The dump line of an action without its texts, e.g. "sleep delay=300 p1=300".
std::string Brief(const std::string& line) {
  // Drops the first word, then keeps the words that follow up to the first one starting with p2=
  // or text=, which ends the output. rfind(prefix, 0) == 0 is a prefix test. A line of one word
  // gives an empty result.
  std::istringstream words(line);
  std::string word, out;
  words >> word;  // "#n"
  while (words >> word) {
    if (word.rfind("p2=", 0) == 0 || word.rfind("text=", 0) == 0) break;
    out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

// A top-level window of the program with this class and title, visible.
HWND ProgramWindow(const Tavolix& app, const wchar_t* cls, const std::wstring& title) {
  // Titles are compared whole and with case. A title of 256 characters or more is cut by the
  // buffer and never matches.
  for (HWND w : app.Windows(cls, true)) {
    wchar_t buf[256] = {};
    GetWindowTextW(w, buf, 256);
    if (title == buf) return w;
  }
  return nullptr;
}

// Each test loads a macro file from its own TempFolder into a fresh program, reads the rows
// through RemoteList, and drives the program with posted keys and commands. Members are destroyed
// in reverse order, so the program is ended before the folder that holds its file is removed.
class EditingScenario : public ::testing::Test {
 protected:
  void Open(const Actions& list, bool saveMousePath = true) {
    // The program keeps a single instance, so the window of an earlier one would stand in for this
    // test's.
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
    ASSERT_TRUE(folder.Write(L"macro.tvx", MacroBytes(list, saveMousePath)));
    ASSERT_TRUE(app.Start({L"-load=" + folder.File(L"macro.tvx")}));
    main = app.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    list_ = TreeList(main);
    ASSERT_NE(list_, nullptr);
    remote = std::make_unique<RemoteList>(list_);
    ASSERT_TRUE(remote->Ok());
    // The rows can come after the main window does, so the test waits for the first of them.
    ASSERT_TRUE(WaitUntil([&] { return remote->Count() > 0; }));
  }
  void TearDown() override {
    // The list reader goes first, while the program it reads still runs. Close and WaitExit then
    // let the program end by itself before Process's destructor would force it.
    remote.reset();
    app.Close();
    app.WaitExit();
  }
  void Key(UINT vk) {
    // Posted straight to the list view, so neither the focus nor the foreground is needed. lParam
    // 1 is a repeat count of one; 0xC0000001 adds the previous-state and transition bits that a
    // key-up carries.
    PostMessageW(list_, WM_KEYDOWN, vk, 1);
    PostMessageW(list_, WM_KEYUP, vk, 0xC0000001);
  }
  void Command(tv::CmdId id) { PostCommand(main, id); }
  // Saves with Ctrl+S's command and reads the file back with tvx.
  std::vector<std::string> SaveAndDump() {
    const std::wstring path = folder.File(L"macro.tvx");
    // The bytes from before the save let the wait tell a new save from the loaded file. The
    // caption losing its trailing * is awaited as well, since either can come first. A failed wait
    // is only reported, and the dump still runs.
    const std::string before = ReadFileBytes(path);
    Command(tv::CmdId::SaveAct);
    EXPECT_TRUE(WaitUntil([&] {
      return ReadFileBytes(path) != before && app.Caption().back() != L'*';
    })) << "not saved";
    std::vector<std::string> brief;
    for (const auto& line : TvxDump(folder, path)) brief.push_back(Brief(line));
    return brief;
  }
  HWND WaitForBox(const std::wstring& title) {
    HWND box = nullptr;
    // #32770 is the dialog class. When no box with this title comes in time, box stays null.
    WaitUntil([&] { return (box = ProgramWindow(app, L"#32770", title)) != nullptr; });
    return box;
  }
  POINT RowPoint(int row, bool upperPart = false) const {
    RECT r = remote->ScreenRect(row);
    // The point is 60 pixels in from the row's left edge. A row from y=100 to y=118 gives y=109,
    // or y=102 for the upper part, which serves as the drop point above the first row.
    return POINT{r.left + 60, upperPart ? r.top + 2 : (r.top + r.bottom) / 2};
  }
  static std::wstring Num(long v) { return std::to_wstring(v); }

  TempFolder folder;
  Tavolix app;
  HWND main = nullptr;
  HWND list_ = nullptr;
  std::unique_ptr<RemoteList> remote;
};

TEST_F(EditingScenario, DeleteAsksUntilTheBoxIsTicked) {
  Actions list;
  for (int ms : {1, 2, 3, 4, 5, 6}) AddSleep(list, ms);
  Open(list);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 6; }));
  Key(VK_HOME);
  Key(VK_DELETE);
  HWND box = WaitForBox(L"Question");
  ASSERT_NE(box, nullptr) << "no delete confirmation";
  // Items 10 and 11 are the question's text and its tick box; 101 is Yes.
  EXPECT_EQ(ChildText(box, 10), L"Do you want to delete the selected actions?");
  EXPECT_EQ(ChildText(box, 11), L"Do not ask again");
  EXPECT_EQ(SendDlgItemMessageW(box, 11, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendDlgItemMessageW(box, 11, BM_CLICK, 0, 0);
  SendDlgItemMessageW(box, 100 + 1, BM_CLICK, 0, 0);  // Yes
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 5; })) << "the row was not deleted";
  // The next delete asks no more: the row goes without a box.
  Key(VK_DELETE);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 4; })) << remote->Count();
  EXPECT_EQ(ProgramWindow(app, L"#32770", L"Question"), nullptr);
  // The second Delete removed the 2 ms row, where the selection had moved, which leaves 3 to 6 ms.
  EXPECT_EQ(remote->Values(), (std::vector<std::wstring>{L"3 ms", L"4 ms", L"5 ms", L"6 ms"}));
  EXPECT_EQ(SaveAndDump(), (std::vector<std::string>{"sleep delay=3 p1=3", "sleep delay=4 p1=4",
                                                     "sleep delay=5 p1=5", "sleep delay=6 p1=6"}));
}

TEST_F(EditingScenario, EnterInTheDeleteQuestionPressesTheFocusedButton) {
  Actions list;
  for (int ms : {1, 2, 3, 4}) AddSleep(list, ms);
  Open(list);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 4; }));
  // Yes has the focus when the question comes; Tab goes on to No.
  struct Case {
    WORD before;  // a key pressed before Enter, 0 none
    int rows;
    const char* what;
  };
  // Both cases expect three rows. Yes deletes the first of four rows, and No after Tab keeps the
  // three that are left.
  const Case cases[] = {{0, 3, "Yes, focused from the start"}, {VK_TAB, 3, "No, tabbed to"}};
  for (const Case& c : cases) {
    Key(VK_HOME);
    Key(VK_DELETE);
    HWND box = WaitForBox(L"Question");
    ASSERT_NE(box, nullptr) << c.what;
    // PressKey acts as the user and so reaches the foreground window, so the box must have it
    // first.
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; })) << c.what;
    if (c.before) PressKey(c.before);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return ProgramWindow(app, L"#32770", L"Question") == nullptr; }))
        << "Enter left the question open: " << c.what;
    EXPECT_TRUE(WaitUntil([&] { return remote->Count() == c.rows; }))
        << c.what << ": " << remote->Count() << " rows";
  }
  // Only the first case deleted a row: the 1 ms one.
  EXPECT_EQ(SaveAndDump(), (std::vector<std::string>{"sleep delay=2 p1=2", "sleep delay=3 p1=3",
                                                     "sleep delay=4 p1=4"}));
}

TEST_F(EditingScenario, TwoRowsDraggedAboveTheFirstGoToTheFront) {
  Actions list;
  for (int ms : {1, 2, 3, 4, 5, 6}) AddSleep(list, ms);
  Open(list);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 6; }));
  // Rows count from 0, so third is row 2 and fifth is row 4. top is the upper part of row 0. In
  // the script, 0x11 is VK_CONTROL, so the fifth row joins the selection with a Ctrl+click.
  const POINT third = RowPoint(2), fifth = RowPoint(4), top = RowPoint(0, true);
  // Click the third row, Ctrl+click the fifth, then drag the fifth above the first.
  std::vector<std::wstring> script = {
      L"front", L"TtvMain", L"move",  Num(third.x), Num(third.y), L"click",     L"left",  L"sleep",
      L"100",   L"keydown", L"0x11",  L"move",      Num(fifth.x), Num(fifth.y), L"click", L"left",
      L"keyup", L"0x11",    L"sleep", L"600",       L"down",      L"left"};
  // Eight steps from the fifth row's middle up to top, and step 8 lands exactly on top.y. For
  // example, fifth.y 190 and top.y 102 give 190 - 88 * 4 / 8 = 146 at step 4.
  for (int step = 1; step <= 8; ++step) {
    script.insert(script.end(), {L"move", Num(fifth.x), Num(fifth.y + (top.y - fifth.y) * step / 8),
                                 L"sleep", L"30"});
  }
  script.insert(script.end(), {L"sleep", L"200", L"up", L"left"});
  // Where the drag starts, the pointer already stays: a late position cannot move it back.
  ASSERT_TRUE(SettlePointer(third));
  // The driver must end in time with exit code 0.
  ASSERT_EQ(RunHelper(L"tvdriver.exe", script), 0u);
  ASSERT_TRUE(WaitUntil([&] {
    return remote->Text(0, 1) == L"3 ms" && remote->Text(1, 1) == L"5 ms";
  })) << "rows now: "
      << remote->Text(0, 1) << ", " << remote->Text(1, 1);
  // The two selected rows keep their order at the front, and the others keep theirs after them.
  EXPECT_EQ(remote->Values(),
            (std::vector<std::wstring>{L"3 ms", L"5 ms", L"1 ms", L"2 ms", L"4 ms", L"6 ms"}));
  EXPECT_EQ(SaveAndDump(), (std::vector<std::string>{"sleep delay=3 p1=3", "sleep delay=5 p1=5",
                                                     "sleep delay=1 p1=1", "sleep delay=2 p1=2",
                                                     "sleep delay=4 p1=4", "sleep delay=6 p1=6"}));
}

TEST_F(EditingScenario, WithCtrlHeldADropCopiesTheRows) {
  Actions list;
  for (int ms : {1, 2, 3, 4}) AddSleep(list, ms);
  Open(list);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 4; }));
  const POINT second = RowPoint(1);
  const RECT last = remote->ScreenRect(3);
  // One row height under the last row's bottom, so the drop lands past every row.
  const POINT below{second.x, last.bottom + (last.bottom - last.top)};  // under the rows
  std::vector<std::wstring> script = {L"front",      L"TtvMain", L"move", Num(second.x),
                                      Num(second.y), L"click",   L"left", L"sleep",
                                      L"600",        L"down",    L"left"};
  for (int step = 1; step <= 6; ++step) {
    script.insert(script.end(), {L"move", Num(second.x),
                                 Num(second.y + (below.y - second.y) * step / 6), L"sleep", L"30"});
  }
  // Ctrl goes down only just before the button comes up, so its state at the drop is what asks for
  // a copy.
  script.insert(script.end(),
                {L"keydown", L"0x11", L"sleep", L"100", L"up", L"left", L"keyup", L"0x11"});
  ASSERT_TRUE(SettlePointer(second));
  ASSERT_EQ(RunHelper(L"tvdriver.exe", script), 0u);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 5; })) << remote->Count();
  // The copy of the 2 ms row goes to the end, and the original stays in its place.
  EXPECT_EQ(remote->Values(),
            (std::vector<std::wstring>{L"1 ms", L"2 ms", L"3 ms", L"4 ms", L"2 ms"}));
  EXPECT_EQ(SaveAndDump(), (std::vector<std::string>{"sleep delay=1 p1=1", "sleep delay=2 p1=2",
                                                     "sleep delay=3 p1=3", "sleep delay=4 p1=4",
                                                     "sleep delay=2 p1=2"}));
}

TEST_F(EditingScenario, OptimizeFoldsARecordedMacro) {
  Actions list;
  // Thirteen actions in runs that can be folded. The expected dump has eight, matching the five
  // merged in the report: the two focus rows become one, and the three sleeps become one of 600 ms
  // (100 + 200 + 300).
  auto& focus = Add(list, tv::atFocusWindow, 0, 0, 800, 600);
  focus.fText = u"notepad.exe|Untitled - Notepad|Notepad";
  Add(list, tv::atFocusWindow, 0, 0, 800, 600).fText = u"notepad.exe|Untitled - Notepad|Notepad";
  Add(list, tv::atMouseMove, 10, 10, 20, 20);
  Add(list, tv::atMouseMove, 20, 20, 30, 30);
  AddSleep(list, 100);
  AddSleep(list, 200);
  AddSleep(list, 300);
  Add(list, tv::atMouseButton, 1, 1, 30, 30);
  Add(list, tv::atMouseButton, 1, 0, 31, 31);
  Add(list, tv::atClick, 1, 0, 40, 40);
  Add(list, tv::atClick, 1, 0, 40, 40);
  // 0x800 is the wheel's first value, and it is dumped as p1=2048.
  Add(list, tv::atWheel, 0x800, -120);
  Add(list, tv::atWheel, 0x800, -120);
  Open(list);
  Command(tv::CmdId::OptimizeAct);
  HWND question = WaitForBox(L"Question");
  ASSERT_NE(question, nullptr) << "Optimize did not ask about the whole macro";
  // IDYES is sent as if Yes were pressed, answering the question about the whole macro.
  SendMessageW(question, WM_COMMAND, IDYES, 0);
  HWND report = WaitForBox(L"Information");
  ASSERT_NE(report, nullptr) << "no report";
  std::wstring text;
  // The report's children are searched for the one whose text mentions "merged"; if several do,
  // the last one wins.
  for (HWND c = GetWindow(report, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t buf[256] = {};
    GetWindowTextW(c, buf, 256);
    if (std::wstring(buf).find(L"merged") != std::wstring::npos) text = buf;
  }
  EXPECT_EQ(text, L"Optimizing merged 5 actions into their neighbors.");
  SendMessageW(report, WM_COMMAND, IDOK, 0);
  // The trailing * in the caption shows the document was marked modified.
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().back() == L'*'; })) << "not marked modified";
  EXPECT_EQ(
      SaveAndDump(),
      (std::vector<std::string>{
          "focusWindow delay=196728 (timeout 120 s, then stop) p1=0", "mouseMove delay=50 p1=10",
          "mouseMove delay=50 p1=20", "sleep delay=600 p1=600", "click delay=50 p1=1",
          "click delay=50 p1=1", "wheel delay=50 p1=2048", "wheel delay=50 p1=2048"}));
}

TEST_F(EditingScenario, FindAndReplaceChangesTypedTexts) {
  Actions list;
  AddSleep(list, 1);
  Add(list, tv::atText).fText = u"Aaa";
  AddSleep(list, 2);
  Open(list);
  Command(tv::CmdId::FindRepAct);
  HWND dialog = WaitForBox(L"Find and replace...");
  ASSERT_NE(dialog, nullptr) << "no find-and-replace dialog";
  // Items 20 and 21 take the search text and the replacement. OK runs the replacement.
  SetDlgItemTextW(dialog, 20, L"a");
  SetDlgItemTextW(dialog, 21, L"b");
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().back() == L'*'; })) << "not marked modified";
  const std::wstring path = folder.File(L"macro.tvx");
  // Saved directly, not through SaveAndDump, because Brief would drop the text= field this test
  // checks.
  Command(tv::CmdId::SaveAct);
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().back() != L'*'; }));
  std::vector<std::string> lines = TvxDump(folder, path);
  ASSERT_EQ(lines.size(), 3u);
  // Row 1 is the text action. "Aaa" becoming "Abb" shows the capital A was left alone, so the
  // search kept to case.
  EXPECT_NE(lines[1].find("text=\"Abb\""), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace tve2e
